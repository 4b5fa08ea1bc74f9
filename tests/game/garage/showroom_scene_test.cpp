// The shipped car-selection scene holds what the showroom and paint shop need: every
// object of the data model in its opening state, each control wired to its own operation,
// the backward controls stacked in number order on one spot, and the paint materials
// shared with the driving scenes' vehicle templates.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <variant>
#include <vector>

#include "game/economy/money.h"
#include "game/garage/car_select_menu.h"
#include "game/garage/color_changer.h"
#include "game/progress/load_car_selected.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene_library.h"
#include "platform/ui/button.h"
#include "support/test_world.h"

namespace {

// Scene numbers in the order the scene library holds them. The last test opens each number from
// kPoliceChase up to the library's count, so a driving scene appended later is covered without an
// edit here.
constexpr int kCarSelection = 1;
constexpr int kPoliceChase = 3;  // the first driving scene; all after it drive too
// Both arrays are indexed by a button's position among its panel's children, so their orders must
// agree: position 7 is the button "Blue2", whose operation is "blue2color".
const char* const kColourButtons[] = {"Black", "White", "Blue", "Green", "Yellow", "Red", "Pink", "Blue2", "Orange", "Grey"};
const char* const kColourOps[] = {"black", "white", "blue", "green", "yellow", "red", "pink", "blue2", "orange", "grey"};

class ShowroomSceneTest : public ::testing::Test {
 protected:
  // The types must be registered and the scene source set before the scene is opened. A fatal
  // failure here keeps the test body from running, so the tests use `menu` without checking it.
  void SetUp() override {
    tw.withGameTypes().make();
    tw.world->setSceneSource(&scenes);
    tw.world->openScene(kCarSelection);
    menu = w().objectsNamed("Showroom").front()->get<game::CarSelectMenu>();
    ASSERT_NE(menu, nullptr);
  }
  md::World& w() { return *tw.world; }
  // A duplicate name fails the test but lets it go on with the first match, since a function
  // returning a reference cannot use a fatal assertion.
  md::SceneObject& object(const std::string& name) {
    const auto& found = w().objectsNamed(name);
    EXPECT_EQ(found.size(), 1u) << name;
    return *found.front();
  }
  // All eight paint types share one C++ class, so the component is looked up by its registered
  // name, which equals its object's name; the cast relies on that shared class.
  game::ColorChanger& paint(int n) {
    auto* c = object(md::numbered("ColorChanger", n)).get(*tw.registry.find(md::numbered("ColorChanger", n)));
    EXPECT_NE(c, nullptr) << n;
    return static_cast<game::ColorChanger&>(*c);
  }
  // The one call action of the control `name`, as "Object Type.Operation".
  std::string wiring(const std::string& name) { return wiring(object(name)); }
  // A control that is wired wrongly yields a sentence saying what is amiss instead of failing
  // here, so the caller's comparison prints the reason.
  std::string wiring(const md::SceneObject& control) {
    const std::string& name = control.path();
    auto* b = control.get<md::Button>();
    if (!b) return name + " is no Button";
    if (b->actions.size() != 1) return name + " has " + std::to_string(b->actions.size()) + " actions";
    const auto* call = std::get_if<md::Button::Call>(&b->actions.front());
    if (!call) return name + " does not call";
    return call->target->name() + " " + call->type->name() + "." + call->op->name;
  }

  mdtest::TestWorld tw;
  md::SceneLibrary scenes{MD_TEST_DIR "/../scenes"};
  game::CarSelectMenu* menu = nullptr;
};

TEST_F(ShowroomSceneTest, OpensOnVehicleOneWithEveryOtherObjectOfTheDataModelHidden) {
  const std::set<std::string> shown{"Vehicle1", "Select1", "ColorChanger1", "Next2"};
  int objects = 0;
  for (const md::FieldInfo& f : menu->type().fields()) {
    // The locked flags are fields too, but they hold numbers and have no object to look at.
    if (f.kind != md::FieldKind::Object) continue;
    md::SceneObject* o = std::get<md::SceneObject*>(f.get(*menu));
    ASSERT_NE(o, nullptr) << f.name;
    EXPECT_EQ(o->name(), f.name);
    EXPECT_EQ(o->activeInHierarchy(), shown.count(f.name) == 1) << f.name;
    ++objects;
  }
  // Vehicle, Next, Back, Select, Locked and ColorChanger objects, 45 in all. Without the count, a
  // model that had lost fields would still pass the loop.
  EXPECT_EQ(objects, 8 + 7 + 7 + 8 + 7 + 8);
}

TEST_F(ShowroomSceneTest, EveryControlCallsItsOwnOperation) {
  // A control carries the number of the vehicle it leads to, so there is no Next1 and no Back8.
  for (int k = 2; k <= 8; ++k)
    EXPECT_EQ(wiring(md::numbered("Next", k)), "Showroom CarSelectMenu." + md::numbered("Next", k, "void"));
  for (int k = 1; k <= 7; ++k)
    EXPECT_EQ(wiring(md::numbered("Back", k)), "Showroom CarSelectMenu." + md::numbered("Back", k, "void"));
  for (int k = 1; k <= 8; ++k)
    EXPECT_EQ(wiring(md::numbered("Select", k)), "Showroom SelectCar." + md::numbered("SelectVehicle", k));
  // Being a child of the Locked object, a Buy control vanishes with it once the vehicle is owned.
  for (int k = 3; k <= 8; ++k) {
    EXPECT_EQ(wiring(md::numbered("Buy", k)), "HudCanvas Money." + md::numbered("BuyVehicle", k));
    EXPECT_EQ(object(md::numbered("Buy", k)).parent(), &object(md::numbered("Locked", k)));
  }
  // Vehicle 2's control shows the rewarded video; the wallet's control, the money video.
  EXPECT_EQ(object("WatchAd2").parent(), &object("Locked2"));
  EXPECT_EQ(wiring("WatchAd2"), "RewardedAd RewardedAd.ShowRewardedAd");
  EXPECT_EQ(wiring("WatchVideoButton"), "HudCanvas Money.ShowRewardedAd");
  for (int n = 1; n <= 8; ++n) {
    md::SceneObject& panel = object(md::numbered("ColorChanger", n));
    // Ten colour buttons, then the paint's price.
    ASSERT_EQ(panel.children().size(), 11u) << n;
    EXPECT_EQ(panel.children()[10]->name(), "PaintPrice");
    // Button names repeat in all eight panels, so buttons are reached by position, not through
    // object(). Panel 3, position 5 must read "ColorChanger3 ColorChanger3.redcolor".
    for (int c = 0; c < 10; ++c) {
      const md::SceneObject& button = *panel.children()[static_cast<std::size_t>(c)];
      EXPECT_EQ(button.name(), kColourButtons[c]);
      EXPECT_EQ(wiring(button), panel.name() + " " + panel.name() + "." + kColourOps[c] + "color");
    }
  }
}

TEST_F(ShowroomSceneTest, TheBackwardControlsShareOneSpotLayeredByNumber) {
  // Lower Back controls may stay active underneath, so the sibling order decides which one a press
  // reaches: with vehicle 4 on display it has to be Back3.
  md::SceneObject& stack = object("BackControls");
  ASSERT_EQ(stack.children().size(), 7u);
  for (int k = 1; k <= 7; ++k) {
    const md::SceneObject& back = *stack.children()[static_cast<std::size_t>(k - 1)];
    // A later sibling lies on top: Back7 above Back6 ... above Back1.
    EXPECT_EQ(back.name(), md::numbered("Back", k));
    EXPECT_EQ(back.localPosition(), stack.children().front()->localPosition());
  }
}

TEST_F(ShowroomSceneTest, TheWalletAndThePaintComponentsReachEachOther) {
  const game::Money& money = *object("HudCanvas").get<game::Money>();
  EXPECT_EQ(money.carselmen.get(), menu);
  for (int n = 1; n <= 8; ++n) {
    SCOPED_TRACE(n);
    game::ColorChanger& c = paint(n);
    // Both directions are needed: a price operation on the wallet paints through colorc, and a
    // colour button charges through moneyclass.
    EXPECT_EQ(money.colorc[n].get(), &c);
    EXPECT_EQ(c.moneyclass.get(), &money);
    // Ten colours of its own, all different.
    std::set<std::vector<float>> colours;
    // Equal colours collapse into one set entry, so a size below ten means a repeated colour.
    for (int k = 1; k <= 10; ++k) colours.insert({c.colour[k].r, c.colour[k].g, c.colour[k].b, c.colour[k].a});
    EXPECT_EQ(colours.size(), 10u);
  }
}

TEST_F(ShowroomSceneTest, EachDisplayModelAndDrivingTemplateDrawWithThePaintComponentsMaterial) {
  // Collected while the showroom is open, because paint() finds its components only there; the
  // pointers are then compared across the other scenes.
  md::Numbered<md::Material*, 1, 8> paints{};
  for (int n = 1; n <= 8; ++n) {
    SCOPED_TRACE(n);
    paints[n] = paint(n).mat;
    ASSERT_NE(paints[n], nullptr);
    EXPECT_EQ(paints[n]->name, md::numbered("veh", n, "mat"));
    // Vehicles 2 to 8 are hidden at opening, so the search has to include inactive objects.
    const auto* body = object(md::numbered("Vehicle", n)).getInChildren<md::MeshRenderer>(true);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->material, paints[n]);
  }
  // Every driving scene copies vehicle templates; each copy draws with the same material.
  for (int scene = kPoliceChase; scene < scenes.count(); ++scene) {
    SCOPED_TRACE(scenes.file(scene));
    w().openScene(scene);
    // Looked up afresh in each scene, by component, so the name of its object does not matter.
    game::LoadCarSelected* load = nullptr;
    for (md::SceneObject* o : w().objects())
      if (auto* l = o->get<game::LoadCarSelected>()) load = l;
    ASSERT_NE(load, nullptr);
    for (int n = 1; n <= 8; ++n) {
      SCOPED_TRACE(n);
      md::SceneObject& car = w().instantiate(*load->Vehicle[n], {0, 0, 0}, md::identity());
      const auto* body = car.getInChildren<md::MeshRenderer>(true);
      ASSERT_NE(body, nullptr);
      // Compared by address: a separate material with the same name and colour would not take on a
      // paint job done in the showroom.
      EXPECT_EQ(body->material, paints[n]);
    }
  }
}

}  // namespace
