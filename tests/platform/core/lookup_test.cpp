// Lookups by name and tag find only objects active in the hierarchy, the oldest first;
// the live components of a type leave with their objects.
#include <gtest/gtest.h>

#include "platform/ui/text.h"
#include <vector>

#include "support/test_world.h"

namespace {

// Builds small object trees and checks which objects lookups by name, tag and component type
// return, and in what order. Single finds and findAllWithTag pass over objects hidden by
// themselves or by a parent, while objectsNamed lists hidden ones too. Results follow creation
// order whatever the order of tagging, hiding or showing, and removed objects stay until a frame
// has run. The last test covers the pose of an object whose parent changes.
class LookupTest : public ::testing::Test {
 protected:
  void SetUp() override { tw.make(); }
  md::World& w() { return *tw.world; }
  mdtest::TestWorld tw;
};

TEST_F(LookupTest, NameAndTagFindTheFirstShownObjectInCreationOrder) {
  md::SceneObject& hiddenFirst = w().createObject("Coin");
  hiddenFirst.setTag("coin");
  md::SceneObject& second = w().createObject("Coin");
  second.setTag("coin");
  md::SceneObject& third = w().createObject("Coin");
  third.setTag("coin");
  hiddenFirst.setActive(false);
  EXPECT_EQ(w().find("Coin"), &second);
  EXPECT_EQ(w().findWithTag("coin"), &second);
  EXPECT_EQ(w().findAllWithTag("coin"), (std::vector<md::SceneObject*>{&second, &third}));
  EXPECT_EQ(w().objectsNamed("Coin").size(), 3u);  // hidden ones included
  // Shown again, the object regains its place by age, ahead of the two that stayed visible.
  hiddenFirst.setActive(true);
  EXPECT_EQ(w().find("Coin"), &hiddenFirst);
  EXPECT_EQ(w().findWithTag("Coin"), nullptr);  // tags match exactly, letter case included
  EXPECT_EQ(w().find("coin"), nullptr);
}

TEST_F(LookupTest, AChildOfAHiddenParentIsNotFoundUntilTheParentShows) {
  md::SceneObject& panel = w().createObject("Panel");
  md::SceneObject& button = w().createObject("Button", &panel);
  button.setTag("UI");
  // The button's own flag is untouched; the hidden parent alone keeps it out of both lookups.
  panel.setActive(false);
  EXPECT_EQ(w().find("Button"), nullptr);
  EXPECT_EQ(w().findWithTag("UI"), nullptr);
  panel.setActive(true);
  EXPECT_EQ(w().find("Button"), &button);
}

TEST_F(LookupTest, RetaggingMovesTheObjectBetweenTagsKeepingCreationOrder) {
  md::SceneObject& a = w().createObject("A");
  md::SceneObject& b = w().createObject("B");
  // B gets the tag first, yet A is found first: the order goes by creation and not by when the tag
  // was set.
  b.setTag("Player");
  a.setTag("Player");
  EXPECT_EQ(w().findWithTag("Player"), &a);
  a.setTag("Untagged");
  EXPECT_EQ(w().findWithTag("Player"), &b);
}

TEST_F(LookupTest, RemovedObjectsLeaveLookupsAndComponentListsAtFrameEnd) {
  md::SceneObject& a = w().createObject("A");
  a.add<md::Text>();
  w().createObject("Child", &a).add<md::Text>();
  const md::TypeInfo& text = *tw.registry.find("Text");
  EXPECT_EQ(w().componentsOf(text).size(), 2u);
  // Only the parent is named, but its child goes too, and with it the child's entry in the
  // component list.
  w().remove(a);
  EXPECT_EQ(w().find("A"), &a);  // still there for the rest of the frame
  tw.frames(1);
  EXPECT_EQ(w().find("A"), nullptr);
  EXPECT_EQ(w().find("Child"), nullptr);
  EXPECT_TRUE(w().componentsOf(text).empty());
}

// Many objects share a tag and a name; most are hidden or removed, in any order.
TEST_F(LookupTest, CrowdedNamesAndTagsKeepCreationOrderThroughHidingRemovalAndRetagging) {
  std::vector<md::SceneObject*> crowd;
  for (int i = 0; i < 300; ++i) {
    md::SceneObject& o = w().createObject("Crowd");
    o.setTag("Extra");
    crowd.push_back(&o);
  }
  // Hides 0 to 249, which leaves 250 to 299 shown, so a lookup has to pass 250 hidden objects to
  // reach the first match.
  for (int i = 0; i < 250; ++i) crowd[static_cast<std::size_t>(i)]->setActive(false);
  EXPECT_EQ(w().findWithTag("Extra"), crowd[250]) << "hidden objects ahead are passed over";
  EXPECT_EQ(w().find("Crowd"), crowd[250]);
  crowd[100]->setActive(true);
  EXPECT_EQ(w().findWithTag("Extra"), crowd[100]) << "an older object shown again comes first";

  // Every other object goes, the shown 100 and 250 among them.
  for (std::size_t i = 0; i < crowd.size(); i += 2) w().remove(*crowd[i]);
  tw.frames(1);
  // The odd numbers remain, 150 of 300. Those from 251 to 299 are shown, which makes the 25
  // counted below.
  EXPECT_EQ(w().objectsNamed("Crowd").size(), 150u);
  EXPECT_EQ(w().findWithTag("Extra"), crowd[251]);
  const auto shown = w().findAllWithTag("Extra");
  ASSERT_EQ(shown.size(), 25u);
  // Serials grow with creation, so a rising sequence proves the order without naming each object.
  for (std::size_t k = 1; k < shown.size(); ++k) EXPECT_LT(shown[k - 1]->serial(), shown[k]->serial());
  std::size_t named = 0;
  // The survivors are 1, 3, 5 and so on, so entry n must be crowd[2n + 1]. Hidden ones are listed
  // here, unlike in the tag lookup.
  for (md::SceneObject* o : w().objectsNamed("Crowd")) EXPECT_EQ(o, crowd[2 * named++ + 1]);

  // An old object retagged into the bucket takes its place by age.
  crowd[1]->setTag("Untagged");
  crowd[1]->setActive(true);
  // Last to receive the tag but oldest of those left, so it must come first in the list and not at
  // the end; the count goes from 25 to 26.
  crowd[1]->setTag("Extra");
  EXPECT_EQ(w().findWithTag("Extra"), crowd[1]);
  EXPECT_EQ(w().findAllWithTag("Extra").size(), 26u);
}

TEST_F(LookupTest, ComponentListsLoseRemovedComponentsInCreationOrder) {
  const md::TypeInfo& text = *tw.registry.find("Text");
  std::vector<md::SceneObject*> made;
  for (int i = 0; i < 100; ++i) {
    made.push_back(&w().createObject("T"));
    made.back()->add<md::Text>();
  }
  for (std::size_t i = 0; i < made.size(); ++i)
    if (i % 3) w().remove(*made[i]);
  tw.frames(1);
  // Indices divisible by 3 stay, 0 to 99, which makes 34.
  ASSERT_EQ(w().componentsOf(text).size(), 34u);
  std::size_t k = 0;
  // Entry k belongs to made[3k]. Pointers to the removed objects remain in the vector but are not
  // touched after the frame.
  for (md::Component* c : w().componentsOf(text)) EXPECT_EQ(&c->object(), made[3 * k++]);
  EXPECT_EQ(w().objects().size(), 34u);
}

TEST_F(LookupTest, ParentingKeepsOrResetsTheWorldPose) {
  md::SceneObject& car = w().createObject("Car");
  car.setPosition({10, 0, 0});
  car.setRotation(md::euler(0, 90, 0));
  md::SceneObject& melon = w().createObject("Melon");
  melon.setPosition({10, 1, 2});
  // With true the world pose is kept and the local one worked out. The melon is (0, 1, 2) away
  // from the car; undoing the car's quarter turn about y takes z = 2 to x = -2, giving (-2, 1, 0).
  melon.setParent(&car, true);
  EXPECT_NEAR(glm::distance(melon.position(), md::Vec3(10, 1, 2)), 0, 1e-5);
  EXPECT_NEAR(glm::distance(melon.localPosition(), md::Vec3(-2, 1, 0)), 0, 1e-5);
  // With false the local numbers are kept and read against the new parent. With no parent they
  // become the world position, so the melon jumps to (-2, 1, 0).
  melon.setParent(nullptr, false);
  EXPECT_NEAR(glm::distance(melon.position(), md::Vec3(-2, 1, 0)), 0, 1e-5);
}

}  // namespace
