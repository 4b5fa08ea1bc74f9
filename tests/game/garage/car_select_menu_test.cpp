// The showroom component on objects built in code: the flag load, the ownership view and
// the marking of a purchase. Walks through the real scene are in showroom_walk_test.cpp and
// tests/scenarios/garage/.
#include "game/garage/car_select_menu.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "support/test_world.h"

namespace {

class CarSelectMenuTest : public ::testing::Test {
 protected:
  // Builds every object of the data model, all shown, with `stored` in the store first.
  void build(const std::map<std::string, int32_t>& stored) {
    tw.withGameTypes();
    md::World& w = tw.make();
    for (const auto& [key, value] : stored) tw.store.setInt(key, value);
    md::World::Batch batch(w);
    md::SceneObject& holder = batch.create("Showroom");
    menu = static_cast<game::CarSelectMenu*>(&holder.add(*tw.registry.find("CarSelectMenu")));
    for (const md::FieldInfo& f : menu->type().fields()) {
      if (f.kind != md::FieldKind::Object) continue;
      md::SceneObject& o = batch.create(f.name);
      f.set(*menu, &o);
      objects.push_back(&o);
    }
    batch.commit();
  }
  bool shown(const std::string& name) const { return tw.world->objectsNamed(name).front()->activeSelf(); }
  void call(const std::string& op) {
    const md::Operation* operation = menu->type().operation(op);
    ASSERT_NE(operation, nullptr) << op;
    tw.world->guarded(*menu, "test", [&] { operation->call(*menu); });
  }
  int hiddenCount() const {
    int n = 0;
    for (const md::SceneObject* o : objects) n += o->activeSelf() ? 0 : 1;
    return n;
  }

  mdtest::TestWorld tw;
  game::CarSelectMenu* menu = nullptr;
  std::vector<md::SceneObject*> objects;
};

TEST_F(CarSelectMenuTest, TheDataModelIsDeclaredInItsOrderWithItsOperations) {
  build({});
  std::vector<std::string> fields;
  for (const md::FieldInfo& f : menu->type().fields()) fields.push_back(f.name);
  std::vector<std::string> expected;
  auto add = [&](const char* prefix, int first, int last) {
    for (int n = first; n <= last; ++n) expected.push_back(md::numbered(prefix, n));
  };
  add("Vehicle", 1, 8);
  add("Next", 2, 8);
  add("Back", 1, 7);
  add("Select", 1, 8);
  add("Locked", 2, 8);
  add("ColorChanger", 1, 8);
  add("locked", 2, 8);
  EXPECT_EQ(fields, expected);
  std::vector<std::string> ops;
  for (const md::Operation& o : menu->type().operations()) ops.push_back(o.name);
  std::vector<std::string> expectedOps;
  for (int k = 2; k <= 8; ++k) expectedOps.push_back(md::numbered("Next", k, "void"));
  for (int k = 1; k <= 7; ++k) expectedOps.push_back(md::numbered("Back", k, "void"));
  for (int k = 2; k <= 8; ++k) expectedOps.push_back(md::numbered("confirmbuyvehicle", k));
  EXPECT_EQ(ops, expectedOps);
}

TEST_F(CarSelectMenuTest, TheFlagsAreLoadedAtCreationAndNothingIsShownOrHiddenThen) {
  build({{"locked2", 1}, {"locked3", 2}, {"locked5", -7}, {"locked8", 1}, {"Locked4", 1}});
  EXPECT_EQ(menu->locked[2], 1);
  EXPECT_EQ(menu->locked[3], 2);
  EXPECT_EQ(menu->locked[4], 0);  // keys are matched with their letter case
  EXPECT_EQ(menu->locked[5], -7);
  EXPECT_EQ(menu->locked[6], 0);
  EXPECT_EQ(menu->locked[7], 0);
  EXPECT_EQ(menu->locked[8], 1);
  EXPECT_EQ(hiddenCount(), 0);
  EXPECT_EQ(tw.store.writes(), 5);  // only the test's own
}

TEST_F(CarSelectMenuTest, AnyFlagButZeroShowsTheVehicleAsOwned) {
  build({{"locked3", 2}, {"locked4", -1}});
  for (const auto& [k, owned] : std::vector<std::pair<int, bool>>{{3, true}, {4, true}, {5, false}}) {
    SCOPED_TRACE(k);
    for (md::SceneObject* o : objects) o->setActive(false);
    call(md::numbered("Next", k, "void"));
    EXPECT_EQ(shown(md::numbered("Select", k)), owned);
    EXPECT_EQ(shown(md::numbered("Locked", k)), !owned);
    // A locked vehicle's paint panel is left as it was (hidden here).
    EXPECT_EQ(shown(md::numbered("ColorChanger", k)), owned);
  }
  EXPECT_EQ(tw.errors(), 0u);
}

TEST_F(CarSelectMenuTest, MarkingAPurchaseStoresTheFlagAndShowsSelectAndPanelAtOnce) {
  build({});
  for (md::SceneObject* o : objects) o->setActive(false);
  tw.world->objectsNamed("Locked6").front()->setActive(true);
  call("confirmbuyvehicle6");
  EXPECT_EQ(menu->locked[6], 1);
  EXPECT_EQ(tw.store.getInt("locked6", 0), 1);
  EXPECT_FALSE(shown("Locked6"));
  EXPECT_TRUE(shown("Select6"));
  EXPECT_TRUE(shown("ColorChanger6"));
  EXPECT_EQ(hiddenCount(), static_cast<int>(objects.size()) - 2);  // nothing else moved
  // Again: nothing looks at the flag first, so it is marked and stored again.
  call("confirmbuyvehicle6");
  EXPECT_EQ(tw.store.writes(), 2);
  EXPECT_EQ(tw.errors(), 0u);
}

TEST_F(CarSelectMenuTest, AStepWithAnEmptyReferenceNamesTheField) {
  build({});
  menu->Next[3] = nullptr;
  call("Next2void");
  EXPECT_EQ(tw.log.count("CarSelectMenu on 'Showroom' failed in test: reference 'Next3' is empty"), 1u);
}

}  // namespace
