// The change notice: once a reader watches a type, every object holding one is noted once
// per take when its pose changes (its own move, an ancestor's, a physics write-back), when
// such a component is switched on or off (its own flag, a hidden ancestor) or touched, and
// when it is removed (named with its handle, without the object); nothing else is noted.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "support/test_world.h"

namespace {

// Each test makes a world, watches one component type and compares what every later take returns.
// The component is an empty marker, so holding it is the only thing that makes an object count.
// The first take after a watch lists the holders that already exist, so tests drain it before the
// step they measure. Takes are mostly compared by object name; tests that need the pose or the
// handle read the change records directly.
class Shown : public md::Component {
 public:
  static void describe(md::TypeBuilder<Shown>&) {}
};

class ChangeNoticeTest : public ::testing::Test {
 protected:
  // The type is registered before the world is made, and its TypeInfo is kept because that is what
  // a watch is given.
  void SetUp() override {
    type = &tw.registry.add<Shown>("Shown");
    tw.make();
  }
  md::SceneObject& shown(const std::string& name, md::SceneObject* parent = nullptr) {
    md::SceneObject& o = tw.world->createObject(name, parent);
    o.add<Shown>();
    return o;
  }
  // The names noted since the last take, removed ones as "-".
  std::vector<std::string> take() {
    std::vector<md::World::Change> changes;
    // Taking also empties the notice, so a second call straight after returns nothing. A null
    // object marks a removal, so it has to be tested before the name is read.
    tw.world->takeChanges(changes);
    std::vector<std::string> names;
    for (const auto& c : changes) names.push_back(c.object ? c.object->name() : "-");
    return names;
  }
  using Names = std::vector<std::string>;
  mdtest::TestWorld tw;
  const md::TypeInfo* type = nullptr;
};

TEST_F(ChangeNoticeTest, AWatchNotesEveryHolderOnceAndThenOnlyWhatChanges) {
  md::SceneObject& a = shown("A");
  shown("B");
  // Plain moves but holds no Shown, so its absence from the lists below shows that a move alone is
  // not enough.
  tw.world->createObject("Plain").setPosition({1, 0, 0});
  EXPECT_EQ(tw.world->noticeReader(), 0u);
  EXPECT_EQ(take(), Names{}) << "nothing is noted before a reader watches";
  const uint64_t reader = tw.world->watch(*type);
  EXPECT_EQ(tw.world->noticeReader(), reader);
  EXPECT_EQ(take(), (Names{"A", "B"}));
  tw.frames(2);
  EXPECT_EQ(take(), Names{}) << "a frame in which nothing changed notes nothing";
  a.setPosition({1, 2, 3});
  a.setRotation(md::euler(0, 90, 0));
  a.setLocalPosition({4, 5, 6});
  EXPECT_EQ(take(), Names{"A"}) << "noted once however often it moved";
  a.setPosition({7, 0, 0});
  EXPECT_EQ(take(), Names{"A"}) << "and again after the take";
  // A second reader takes the notice over; the first sees its token is no longer current.
  EXPECT_NE(tw.world->watch(*type), reader);
  // The new watch starts from the whole list again: B is named although it has not changed since
  // the first watch.
  EXPECT_EQ(take(), (Names{"A", "B"}));
}

TEST_F(ChangeNoticeTest, AParentsMoveNotesTheHoldersBelowItWithTheirNewPoses) {
  md::SceneObject& root = tw.world->createObject("Root");
  md::SceneObject& middle = tw.world->createObject("Middle", &root);
  md::SceneObject& leaf = shown("Leaf", &middle);
  leaf.setLocalPosition({0, 0, 1});
  // A holder outside the root's tree: if a move were noted for every holder, the count of one
  // below would fail.
  shown("Elsewhere");
  tw.world->watch(*type);
  take();
  // The steps run in order and build on each other, so leafAt is only right once its own act and
  // those before it have run.
  struct Step {
    const char* what;
    std::function<void()> act;
    std::function<md::Vec3()> leafAt;  // composed by hand from the parents' poses
  };
  // The leaf sits at local (0, 0, 1). With the root at x = 10 that is (10, 0, 1). With the root at
  // 30 and the middle turned by 90 degrees, forward becomes right and the leaf is at (31, 0, 0).
  // Unparented with false, it keeps its local position, which is then its world position.
  const Step steps[] = {
      {"the root moves", [&] { root.setPosition({10, 0, 0}); }, [] { return md::Vec3(10, 0, 1); }},
      {"the root moves twice unread", [&] {
         root.setPosition({20, 0, 0});
         root.setPosition({30, 0, 0});
       }, [] { return md::Vec3(30, 0, 1); }},
      {"the middle turns", [&] { middle.setLocalRotation(md::euler(0, 90, 0)); },
       [&] { return md::Vec3(30, 0, 0) + md::euler(0, 90, 0) * md::Vec3(0, 0, 1); }},
      {"the leaf is given another parent", [&] { leaf.setParent(nullptr, false); }, [] { return md::Vec3(0, 0, 1); }},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.act();
    std::vector<md::World::Change> changes;
    tw.world->takeChanges(changes);
    ASSERT_EQ(changes.size(), 1u);
    ASSERT_EQ(changes[0].object, &leaf);
    // The pose is read from the object after the take; the change record only says which object to
    // look at.
    const md::Vec3 at = leaf.position(), want = s.leafAt();
    EXPECT_NEAR(at.x, want.x, 1e-4);
    EXPECT_NEAR(at.z, want.z, 1e-4);
  }
  root.setPosition({0, 0, 0});
  EXPECT_EQ(take(), Names{}) << "no longer below the root";
}

TEST_F(ChangeNoticeTest, SwitchingOnAndOffAddingAndTouchingAreNoted) {
  md::SceneObject& parent = tw.world->createObject("Parent");
  md::SceneObject& child = shown("Child", &parent);
  md::SceneObject& late = tw.world->createObject("Late");
  tw.world->watch(*type);
  take();
  Shown& c = *child.get<Shown>();
  // Each off is followed by its on, so every step is a real change of state. Taking after each one
  // keeps a step from hiding behind the note of the step before.
  const std::pair<const char*, std::function<void()>> steps[] = {
      {"its component is switched off", [&] { c.setEnabled(false); }},
      {"and on", [&] { c.setEnabled(true); }},
      {"its parent is hidden", [&] { parent.setActive(false); }},
      {"and shown", [&] { parent.setActive(true); }},
      {"a script set a field", [&] { tw.world->touch(child); }},
  };
  for (const auto& [what, act] : steps) {
    SCOPED_TRACE(what);
    act();
    EXPECT_EQ(take(), Names{"Child"});
  }
  // Parent has a holder below it, so the empty take also shows that a touch, unlike a move or a
  // hide, does not pass down to children.
  tw.world->touch(parent);
  parent.setTag("Other");
  EXPECT_EQ(take(), Names{}) << "an object holding none is never noted";
  late.add<Shown>();
  EXPECT_EQ(take(), Names{"Late"}) << "a component added to a live object";
  late.setPosition({0, 3, 0});
  EXPECT_EQ(take(), Names{"Late"}) << "and its moves from then on";
  md::SceneObject& made = shown("Made");
  made.setPosition({1, 0, 0});
  EXPECT_EQ(take(), Names{"Made"}) << "created and moved in one frame: noted once";
}

TEST_F(ChangeNoticeTest, RemovalsNameTheGoneHandleAndAReusedSlotIsAnotherObject) {
  md::SceneObject& car = shown("Car");
  shown("Wheel", &car);
  md::SceneObject& keep = shown("Keep");
  tw.world->watch(*type);
  take();
  // Removing the car takes its child Wheel along, which is why two removals are expected from one
  // call.
  tw.world->remove(car);
  EXPECT_EQ(take(), Names{}) << "a removal takes effect at the end of the frame";
  tw.frames(1);
  shown("New");  // may take a freed slot
  std::vector<md::World::Change> changes;
  tw.world->takeChanges(changes);
  // The two removals come first because the frame ended before New was made. The count is asserted
  // since the lines below index into the list.
  ASSERT_EQ(changes.size(), 3u);
  EXPECT_EQ(changes[0].object, nullptr);
  EXPECT_EQ(changes[1].object, nullptr);
  ASSERT_NE(changes[2].object, nullptr);
  EXPECT_EQ(changes[2].object->name(), "New");
  for (int i : {0, 1})
    EXPECT_FALSE(changes[i].slot == changes[2].slot && changes[i].generation == changes[2].generation)
        << "a new object never has a gone one's handle";
  keep.setPosition({1, 1, 1});
  EXPECT_EQ(take(), Names{"Keep"});
}

TEST_F(ChangeNoticeTest, ABodysPoseWrittenBackByThePhysicsIsNotedWithWhatRidesOnIt) {
  tw.world->setPhysics(std::make_unique<md::PhysicsWorld>(*tw.world));
  md::SceneObject& crate = shown("Crate");
  crate.add<md::BoxCollider>();
  // Without gravity the crate stays put until it is given a velocity.
  crate.add<md::RigidBody>().setUseGravity(false);
  md::SceneObject& lid = shown("Lid", &crate);
  tw.world->watch(*type);
  take();
  tw.frames(3, md::PhysicsWorld::kFixedStep);
  // Whatever the first steps noted is thrown away, so the next take holds one step's changes only.
  take();
  crate.get<md::RigidBody>()->setVelocity({5, 0, 0});
  tw.frames(1, md::PhysicsWorld::kFixedStep);
  Names got = take();
  // Sorted because the order of notes within a take is not what is tested here.
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (Names{"Crate", "Lid"})) << "the body's object and what rides on it";
  // Lid has no body of its own, so its x can only come from the crate it rides on.
  EXPECT_GT(lid.position().x, 0.05f);
}

TEST_F(ChangeNoticeTest, AReaderThatStopsTakingIsDroppedBeforeTheNotesOutgrowTheWorld) {
  md::SceneObject& first = shown("First");
  tw.world->watch(*type);
  take();
  // Made and removed again, frame after frame, untaken: each leaves two notes, and the world
  // never holds more than a few hundred objects.
  for (int round = 0; round < 20; ++round) {
    // 300 objects with two notes each over 20 rounds make 12,000 untaken notes, against at most
    // 301 objects made here and alive at once.
    for (int i = 0; i < 300; ++i) tw.world->remove(shown("Passing"));
    tw.frames(1);
  }
  EXPECT_EQ(tw.world->noticeReader(), 0u) << "the reader is dropped";
  EXPECT_EQ(take(), Names{});
  first.setPosition({1, 0, 0});
  EXPECT_EQ(take(), Names{}) << "and nothing more is noted";
  // The move of First went unrecorded while there was no reader, so only a full list can bring a
  // new reader up to date.
  EXPECT_NE(tw.world->watch(*type), 0u);
  EXPECT_EQ(take(), Names{"First"}) << "watching again starts from the whole picture";
}

}  // namespace
