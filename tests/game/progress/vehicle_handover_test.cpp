// The vehicle-choice holder, the showroom's select controls and the spawn in a driving scene.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/progress/load_car_selected.h"
#include "game/progress/select_car.h"
#include "game/progress/select_car_final.h"
#include "platform/core/fault.h"
#include "progress_test_support.h"
#include "support/call_op.h"
#include "support/test_world.h"

namespace {

using progresstest::CarTemplate;
using progresstest::CodeScenes;

using mdtest::callOp;

// Follows a vehicle number from the showroom to the car spawned for driving. A holder component
// keeps the number and outlives scene changes, the showroom's operations write to it, and the
// loader reads it while its scene is being created and copies the matching template at the spawn
// point. The templates are named after their numbers, so a spawned car's name tells which one was
// used. Holder, templates and spawn point must therefore be in place by the time the loader's
// batch is committed, while the showroom needs a frame to find the holder first.
md::TemplateRef carTemplate(int number) { return std::make_shared<CarTemplate>("Car" + std::to_string(number)); }

// Vehicle 3 is chosen in the showroom, survives the main menu and a second holder in the
// showroom scene, and is the vehicle the free-driving scene spawns.
TEST(VehicleHandoverTest, ChoiceCrossesScenesAndSecondHolderRemovesItself) {
  mdtest::TestWorld tw;
  tw.withGameTypes();
  md::World& w = tw.make();
  // Scenes 2 and 3 stay empty; five are needed so that index 4 exists.
  CodeScenes scenes(5);
  scenes.set(0, [](md::World::Batch& b) { b.create("SelectCarFinal").add<game::SelectCarFinal>(); });
  scenes.set(1, [](md::World::Batch& b) {
    // The 7 marks this scene's own holder, so a result of 7 later on would reveal that the wrong
    // one survived.
    b.create("SelectCarFinal").add<game::SelectCarFinal>().SelectCarFinalInt = 7;
    b.create("Showroom").add<game::SelectCar>();
  });
  scenes.set(4, [](md::World::Batch& b) {
    md::SceneObject& spawn = b.create("Spawn");
    spawn.setLocalPosition({4, 0, 9});
    spawn.setLocalRotation(md::euler(0, 45, 0));
    auto& loader = b.create("Loader").add<game::LoadCarSelected>();
    // Vehicle numbers start at 1 and index the array directly, with no shift.
    for (int n = 1; n <= 8; ++n) loader.Vehicle[n] = carTemplate(n);
    loader.SpawnCar = &spawn;
  });
  w.setSceneSource(&scenes);
  const md::TypeInfo& holderType = *tw.registry.find("SelectCarFinal");

  w.openScene(0);
  // Keeps hold of the original object, so later checks can tell it from a new one with the same
  // name.
  md::ObjectRef first(w.find("SelectCarFinal"));
  ASSERT_TRUE(first);

  w.openScene(1);
  // No frame has run since the scene opened, so the second holder must already have removed itself
  // during creation.
  ASSERT_EQ(w.componentsOf(holderType).size(), 1u);
  EXPECT_EQ(w.find("SelectCarFinal"), first.get());
  EXPECT_EQ(first->get<game::SelectCarFinal>()->SelectCarFinalInt, 0) << "the scene's 7 belonged to the copy";
  tw.frames(1);  // the showroom looks the holder up
  callOp(*w.find("Showroom")->get<game::SelectCar>(), "SelectVehicle3");
  EXPECT_EQ(first->get<game::SelectCarFinal>()->SelectCarFinalInt, 3);

  w.openScene(0);
  // The round trip creates two more holders, one with 0 and one with 7. The choice of 3 must
  // survive both.
  w.openScene(1);
  ASSERT_EQ(w.componentsOf(holderType).size(), 1u);
  EXPECT_EQ(first->get<game::SelectCarFinal>()->SelectCarFinalInt, 3);

  w.openScene(4);
  // The car is expected without running a frame, because the loader spawns it while the scene
  // opens.
  md::SceneObject* car = w.findWithTag("Player");
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(car->name(), "Car3");
  EXPECT_LT(glm::distance(car->position(), md::Vec3(4, 0, 9)), 1e-4f);
  EXPECT_LT(md::angleBetween(car->rotation(), md::euler(0, 45, 0)), 0.01f);
  EXPECT_EQ(w.find("Loader")->get<game::LoadCarSelected>()->loadcarselected, 3);
  EXPECT_EQ(tw.errors(), 0u);
}

// A holder placed inside the menu canvas: only the holder outlives the scene, moved to the
// top level where it stood; the canvas (and its wallet) goes with its scene each time.
TEST(VehicleHandoverTest, AHolderInsideAnotherObjectSurvivesAloneWhereItStood) {
  mdtest::TestWorld tw;
  tw.withGameTypes();
  md::World& w = tw.make();
  CodeScenes scenes(2);
  scenes.set(0, [](md::World::Batch& b) {
    md::SceneObject& canvas = b.create("Canvas");
    // A quarter turn about the vertical axis carries the holder's local (0, 0, 2) to (2, 0, 0);
    // adding the canvas position (5, 1, 0) gives the world position (7, 1, 0) checked below.
    canvas.setLocalPosition({5, 1, 0});
    canvas.setLocalRotation(md::euler(0, 90, 0));
    b.create("Wallet", &canvas);
    md::SceneObject& holder = b.create("SelectCarFinal", &canvas);
    holder.setLocalPosition({0, 0, 2});
    holder.add<game::SelectCarFinal>();
  });
  w.setSceneSource(&scenes);
  const md::TypeInfo& holderType = *tw.registry.find("SelectCarFinal");

  w.openScene(0);
  md::ObjectRef holder(w.find("SelectCarFinal"));
  ASSERT_TRUE(holder);
  EXPECT_EQ(holder->parent(), nullptr);
  EXPECT_LT(glm::distance(holder->position(), md::Vec3(7, 1, 0)), 1e-4f) << "its world pose is kept";
  // The one child left is the wallet, as the holder has moved out to the top level.
  EXPECT_EQ(w.find("Canvas")->children().size(), 1u);
  holder->get<game::SelectCarFinal>()->SelectCarFinalInt = 6;

  // The visits open scenes 0, 1 and 0. Scene 0 brings a new canvas with another holder inside,
  // which must give way to the first; scene 1 is empty, so canvas and wallet counts go 1, 0, 1.
  for (int visit = 0; visit < 3; ++visit) {
    w.openScene(visit % 2);
    ASSERT_EQ(w.componentsOf(holderType).size(), 1u);
    EXPECT_EQ(w.find("SelectCarFinal"), holder.get());
    EXPECT_EQ(holder->get<game::SelectCarFinal>()->SelectCarFinalInt, 6);
    EXPECT_EQ(w.objectsNamed("Canvas").size(), visit % 2 ? 0u : 1u) << "no canvas outlives its scene";
    EXPECT_EQ(w.objectsNamed("Wallet").size(), visit % 2 ? 0u : 1u);
  }
  EXPECT_EQ(tw.errors(), 0u);
}

TEST(VehicleHandoverTest, EachSelectOperationWritesItsOwnNumber) {
  mdtest::TestWorld tw;
  tw.withGameTypes();
  md::World& w = tw.make();
  auto& holder = w.createObject("SelectCarFinal").add<game::SelectCarFinal>();
  auto& select = w.createObject("Showroom").add<game::SelectCar>();
  // The showroom looks up the holder in its first frame, so the select operations need this to
  // have run.
  tw.frames(1);
  for (int n = 1; n <= 8; ++n) {
    callOp(select, "SelectVehicle" + std::to_string(n));
    EXPECT_EQ(holder.SelectCarFinalInt, n) << "SelectVehicle" << n;
    // Clearing the number makes sure that the next check sees the holder's own operation at work
    // and not what the showroom wrote.
    holder.SelectCarFinalInt = 0;
    callOp(holder, "SelectVehicle" + std::to_string(n) + "Final");
    EXPECT_EQ(holder.SelectCarFinalInt, n) << "SelectVehicle" << n << "Final";
  }
}

TEST(VehicleHandoverTest, SelectOperationsExistForVehiclesOneToEightOnly) {
  mdtest::TestWorld tw;
  tw.withGameTypes();
  for (const char* type : {"SelectCar", "SelectCarFinal"}) {
    SCOPED_TRACE(type);
    const std::string suffix = std::string(type) == "SelectCarFinal" ? "Final" : "";
    const md::TypeInfo& info = *tw.registry.find(type);
    // With the count fixed at eight and each of the eight names found below, there is no room for
    // an operation under another name.
    EXPECT_EQ(info.operations().size(), 8u);
    for (int n = 1; n <= 8; ++n) EXPECT_NE(info.operation("SelectVehicle" + std::to_string(n) + suffix), nullptr) << n;
    for (int n : {0, 9}) EXPECT_EQ(info.operation("SelectVehicle" + std::to_string(n) + suffix), nullptr) << n;
  }
}

TEST(VehicleHandoverTest, SelectWithoutAHolderIsAFault) {
  mdtest::TestWorld tw;
  tw.withGameTypes();
  md::World& w = tw.make();
  auto& select = w.createObject("Showroom").add<game::SelectCar>();
  // Gives the showroom its chance to look for a holder, so the fault comes from there being none
  // and not from asking too early.
  tw.frames(1);
  EXPECT_THROW(select.selectVehicle(2), md::Fault);

  // An object with the holder's name but no holder component is just as wrong.
  w.createObject("SelectCarFinal");
  tw.frames(1);
  EXPECT_THROW(select.selectVehicle(2), md::Fault);
}

// A driving scene whose spawn point sits under a turned parent, so its world pose differs
// from its local one; `holderNumber` is the holder's chosen vehicle.
std::unique_ptr<mdtest::TestWorld> drivingScene(int32_t holderNumber, int emptyTemplate = 0) {
  auto tw = std::make_unique<mdtest::TestWorld>();
  tw->withGameTypes();
  md::World::Batch b(tw->make());
  b.create("SelectCarFinal").add<game::SelectCarFinal>().SelectCarFinalInt = holderNumber;
  md::SceneObject& base = b.create("Base");
  base.setLocalPosition({10, 0, -5});
  base.setLocalRotation(md::euler(0, 90, 0));
  md::SceneObject& spawn = b.create("Spawn", &base);
  // Under the base's quarter turn, local (1, 2, 3) becomes (3, 2, -1), and adding (10, 0, -5) puts
  // the spawn point at (13, 2, -6) in the world. A loader that used the local position would miss
  // by far more than the tolerance.
  spawn.setLocalPosition({1, 2, 3});
  spawn.setLocalRotation(md::euler(0, 0, 15));
  auto& loader = b.create("Loader").add<game::LoadCarSelected>();
  for (int n = 1; n <= 8; ++n)
    if (n != emptyTemplate) loader.Vehicle[n] = carTemplate(n);
  loader.SpawnCar = &spawn;
  // The loader runs during this commit, so its templates, its spawn point and the holder's number
  // all have to be set above.
  b.commit();
  return tw;
}

TEST(LoadCarSelectedTest, EachNumberSpawnsItsTemplateAtTheSpawnPoint) {
  for (int number = 1; number <= 8; ++number) {
    SCOPED_TRACE("vehicle " + std::to_string(number));
    auto tw = drivingScene(number);
    const md::SceneObject& spawn = *tw->world->find("Spawn");
    const auto players = tw->world->findAllWithTag("Player");
    // Exactly one car is required, which also makes it valid to take the first entry.
    ASSERT_EQ(players.size(), 1u);
    const md::SceneObject& car = *players.front();
    EXPECT_EQ(car.name(), "Car" + std::to_string(number));
    // The car must stand at the top level and not under the spawn point or its turned base.
    EXPECT_EQ(car.parent(), nullptr);
    EXPECT_LT(glm::distance(car.position(), spawn.position()), 1e-4f);
    EXPECT_LT(md::angleBetween(car.rotation(), spawn.rotation()), 0.01f);
    EXPECT_EQ(tw->errors(), 0u);
  }
}

TEST(LoadCarSelectedTest, SceneFieldVehicleNHoldsTheTemplateOfNumberN) {
  for (int number = 1; number <= 8; ++number) {
    SCOPED_TRACE("vehicle " + std::to_string(number));
    mdtest::TestWorld tw;
    tw.withGameTypes();
    md::World::Batch b(tw.make());
    b.create("SelectCarFinal").add<game::SelectCarFinal>().SelectCarFinalInt = number;
    auto& loader = b.create("Loader").add<game::LoadCarSelected>();
    for (int n = 1; n <= 8; ++n) {
      // The templates are set through the named fields and not the array, so a name tied to the
      // wrong slot would spawn a car with another number.
      const md::FieldInfo* field = loader.type().field("Vehicle" + std::to_string(n));
      ASSERT_NE(field, nullptr) << n;
      field->set(loader, carTemplate(n));
    }
    loader.SpawnCar = &b.create("Spawn");
    b.commit();
    const auto players = tw.world->findAllWithTag("Player");
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(players.front()->name(), "Car" + std::to_string(number));
    // Checks both ends of the named range: the array is indexed from 1, and slot 0 must not show
    // up as a field.
    EXPECT_EQ(loader.type().field("Vehicle0"), nullptr);
    EXPECT_EQ(loader.type().field("Vehicle9"), nullptr);
  }
}

TEST(LoadCarSelectedTest, NumbersOutsideOneToEightSpawnNothing) {
  // 0 is also the number a holder has before anything is chosen, so driving without a choice
  // spawns no car and logs no error.
  for (int32_t number : {0, 9, -1}) {
    SCOPED_TRACE("vehicle " + std::to_string(number));
    auto tw = drivingScene(number);
    EXPECT_TRUE(tw->world->findAllWithTag("Player").empty());
    EXPECT_EQ(tw->errors(), 0u);
  }
}

TEST(LoadCarSelectedTest, EmptyTemplateForTheChosenNumberIsLoggedByName) {
  // Unlike a number out of range, a valid number whose template is empty is a mistake in the scene
  // and must be logged once, naming the field.
  auto tw = drivingScene(4, /*emptyTemplate=*/4);
  EXPECT_TRUE(tw->world->findAllWithTag("Player").empty());
  ASSERT_EQ(tw->errors(), 1u);
  EXPECT_NE(tw->log.lines().back().text.find("'Vehicle4'"), std::string::npos) << tw->log.lines().back().text;
}

}  // namespace
