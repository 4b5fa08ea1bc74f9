// A player creeping through a load point gets the piece in the bed: 100 passes of the
// machine driver through Load3, shared among the three pick-ups (1, 3 and 8), at 0 to 8 km/h
// (standing still included), and at least 95 pieces land in the bed and stay there.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/host/game_host.h"
#include "app/host/machine_driver.h"
#include "game/progress/select_car_final.h"
#include "platform/physics/rigid_body.h"
#include "platform/vehicle/vehicle.h"
#include "platform/vehicle/vehicle_ai.h"

namespace {

constexpr float kFrame = 1.0f / 60;

TEST(CargoLoading, NinetyFiveOfAHundredCreepingPassesLandThePieceInTheBed) {
  app::HostOptions o;
  o.scenesDir = MD_TEST_DIR "/../scenes";
  app::GameHost host(o);
  host.start();
  md::World& w = host.world();
  auto run = [&](float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) host.frame(kFrame);
  };
  int inBed = 0;
  std::vector<std::string> misses;
  struct Share {
    int vehicle, passes;
  };
  for (const Share share : {Share{1, 34}, Share{3, 33}, Share{8, 33}}) {
    w.find("SelectCarFinal")->get<game::SelectCarFinal>()->SelectCarFinalInt = share.vehicle;
    w.openScene(4);
    run(0.5f);
    md::SceneObject* car = w.findWithTag("Player");
    ASSERT_TRUE(car);
    md::SceneObject* load = w.find("Load3");
    md::SceneObject* bed = w.find("Bed");
    ASSERT_TRUE(load && bed);
    // Load3 lies on the south spur, driven southwards (-z) from the town.
    const md::Vec3 at = load->position() * md::Vec3(1, 0, 1);
    md::SceneObject& route = w.createObject("PassRoute");
    w.createObject("End", &route).setPosition(at + md::Vec3(0, 0, -30));

    for (int pass = 0; pass < share.passes; ++pass) {
      const float kmh = static_cast<float>(pass % 9);  // 0, 1, ... 8 km/h
      for (md::SceneObject* o : w.objectsNamed("Watermelon")) w.remove(*o);
      load->setActive(true);
      // Rolling at the pass's speed 4 m before the marker's edge (it is 6 m across).
      car->setPosition(at + md::Vec3(0, 0.05f, kmh > 0 ? 7.0f : 0.0f));
      car->setRotation(md::euler(0, 180, 0));
      car->get<md::RigidBody>()->setVelocity(md::Vec3(0, 0, -kmh / 3.6f));
      if (kmh > 0) {
        ASSERT_EQ(app::takeTheWheel(*car, route, kmh, kmh), "");
      } else if (auto* ai = car->get<md::VehicleAI>()) {
        ai->setEnabled(false);
      }
      int count = 0;
      for (int i = 0; i < 8 * 60 && count == 0; ++i) {
        host.frame(kFrame);
        count = static_cast<int>(w.objectsNamed("Watermelon").size());
      }
      run(2.0f);  // fallen, settled, and carried on a little
      bool landed = false;
      for (md::SceneObject* piece : w.objectsNamed("Watermelon"))
        landed = landed || (!piece->removalRequested() && piece->isDescendantOf(*car) &&
                            glm::length(piece->position() - bed->position()) < 1.5f);
      inBed += landed ? 1 : 0;
      if (!landed)
        misses.push_back("vehicle " + std::to_string(share.vehicle) + " at " + std::to_string(static_cast<int>(kmh)) +
                         " km/h" + (count ? "" : " (no load)"));
    }
  }
  std::string missed;
  for (const std::string& m : misses) missed += m + "; ";
  EXPECT_GE(inBed, 95) << "missed: " << missed;
}

}  // namespace
