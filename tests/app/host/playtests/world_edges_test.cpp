// Every driving scene holds the car: the machine driver and full throttle take the light
// pick-up to each edge of each scene (each wall of the open worlds, each side of every
// level's track), and the car stays inside or is put back on the road it left.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/host/game_host.h"
#include "app/host/machine_driver.h"
#include "game/progress/select_car_final.h"
#include "platform/physics/rigid_body.h"
#include "platform/track/kill_plane.h"
#include "platform/track/road_points.h"
#include "platform/vehicle/vehicle.h"
#include "platform/vehicle/vehicle_ai.h"

namespace {

constexpr float kFrame = 1.0f / 60;

struct Host {
  Host() {
    app::HostOptions o;
    o.scenesDir = MD_TEST_DIR "/../scenes";
    host = std::make_unique<app::GameHost>(o);
    host->start();
  }
  md::World& world() { return host->world(); }
  md::SceneObject& open(int scene) {
    world().find("SelectCarFinal")->get<game::SelectCarFinal>()->SelectCarFinalInt = 1;
    world().openScene(scene);
    run(0.5f);
    md::SceneObject* car = world().findWithTag("Player");
    EXPECT_TRUE(car);
    return *car;
  }
  void run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) host->frame(kFrame);
  }
  // A route of one point for the machine driver.
  md::SceneObject& routeTo(const md::Vec3& goal) {
    md::SceneObject& r = world().createObject("EdgeRoute" + std::to_string(++routes));
    md::SceneObject& p = world().createObject("Goal", &r);
    p.setPosition(goal);
    return r;
  }
  std::unique_ptr<app::GameHost> host;
  int routes = 0;
};

// Puts the car at `at` facing `heading`, standing.
void standAt(md::SceneObject& car, md::Vec3 at, float heading) {
  car.setPosition(at);
  car.setRotation(md::euler(0, heading, 0));
  car.get<md::RigidBody>()->setVelocity({0, 0, 0});
}

struct OpenWorld {
  int scene;
  md::Vec3 centre;
  float halfX, halfZ;
};

TEST(WorldEdges, TheOpenWorldsHoldTheCarAtEveryWallAndPutItBackOnTheRoadWhenItGoesOver) {
  Host h;
  for (const OpenWorld& w : {OpenWorld{4, {0, 0, 0}, 700, 700}, OpenWorld{3, {170, 0, 160}, 650, 450}}) {
    md::SceneObject& car = h.open(w.scene);
    // No police car chases here: only the edge is tested.
    for (md::SceneObject* police : h.world().findAllWithTag("Police")) police->setActive(false);
    const md::RoadPoints* roads = md::RoadPoints::in(h.world());
    ASSERT_TRUE(roads) << "scene " << w.scene;
    auto* kill = h.world().find("WorldEdge")->child("KillPlane")->get<md::KillPlane>();
    struct Edge {
      md::Vec3 out;  // unit direction out of the world
      float half;
    };
    for (const Edge& e :
         {Edge{{1, 0, 0}, w.halfX}, Edge{{-1, 0, 0}, w.halfX}, Edge{{0, 0, 1}, w.halfZ}, Edge{{0, 0, -1}, w.halfZ}}) {
      const std::string where =
          "scene " + std::to_string(w.scene) + " edge " + std::to_string(e.out.x) + "," + std::to_string(e.out.z);
      const float heading = std::atan2(e.out.x, e.out.z) * 57.29578f;
      const md::Vec3 inside = w.centre + e.out * (e.half - 80);
      // The machine driver heads for a point past the wall; then the player floors it.
      standAt(car, inside + md::Vec3(0, 0.05f, 0), heading);
      h.run(0.3f);
      const md::Vec3 start = car.position();
      const md::Vec3 beyond = start + e.out * 150.0f;
      ASSERT_EQ(app::takeTheWheel(car, h.routeTo(beyond), 90, 30), "") << where;
      h.run(8);
      car.get<md::VehicleAI>()->setEnabled(false);
      h.world().input().keyDown("W");
      h.run(3);
      h.world().input().keyUp("W");
      const float reached = glm::dot(car.position() - w.centre, e.out);
      EXPECT_GT(reached, e.half - 40) << where << ": did not get to the edge, stopped at " << car.position().x << ","
                                      << car.position().z;
      EXPECT_LT(reached, e.half) << where << ": through the wall";
      EXPECT_GT(car.position().y, -1.0f) << where;

      // Over the wall (as a jump would take it): it falls, and comes back on the road.
      const int before = kill->resets;
      standAt(car, w.centre + e.out * (e.half + 20) + md::Vec3(0, 2, 0), heading);
      h.run(3);
      EXPECT_EQ(kill->resets, before + 1) << where;
      EXPECT_LT(roads->distanceTo(car.position()), 1.0f) << where << ": not on a road point";
      EXPECT_LT(glm::dot(car.position() - w.centre, e.out), e.half) << where;
      EXPECT_GT((car.rotation() * md::kUp).y, 0.95f) << where;
      EXPECT_LT(glm::length(car.get<md::RigidBody>()->velocity()), 1.0f) << where;
    }
  }
}

TEST(WorldEdges, EveryLevelPutsTheCarBackOnTheTrackOffEitherSide) {
  Host h;
  int putBacks = 0;
  for (int level = 1; level <= 5; ++level) {
    md::SceneObject& car = h.open(4 + level);
    const std::string stem = "Level" + std::to_string(level) + "Route";
    md::SceneObject* route = h.world().find(stem);
    ASSERT_TRUE(route) << stem;
    auto* kill = h.world().findWithTag("Player") ? h.world().find("KillPlane")->get<md::KillPlane>() : nullptr;
    ASSERT_TRUE(kill);
    // Off the left and the right of the track a little way in: the machine driver steers out.
    const auto& points = route->children();
    ASSERT_GT(points.size(), 6u);
    for (int side : {-1, 1}) {
      const std::string where = stem + (side < 0 ? " left" : " right");
      car.get<md::Vehicle>()->ResetUpright();
      standAt(car, h.world().find("SpawnPoint")->position() + md::Vec3(0, 0.5f, 0),
              md::eulerAngles(h.world().find("SpawnPoint")->rotation()).y);
      car.get<md::Vehicle>()->ResetUpright();
      h.run(0.2f);
      const md::Vec3 a = points[3]->position(), b = points[4]->position();
      const md::Vec3 along = glm::normalize(b - a);
      const md::Vec3 right{along.z, 0, -along.x};
      md::SceneObject& r = h.routeTo(b + right * (40.0f * static_cast<float>(side)));
      ASSERT_EQ(app::takeTheWheel(car, r, 60, 30), "") << where;
      const int before = kill->resets;
      for (int i = 0; i < 12 * 60 && kill->resets == before; ++i) h.host->frame(kFrame);
      car.get<md::VehicleAI>()->setEnabled(false);
      const bool putBack = kill->resets > before;
      putBacks += putBack ? 1 : 0;
      const bool onTrack = car.position().y > kill->height + 10;
      EXPECT_TRUE(putBack || onTrack) << where;
      EXPECT_GT(car.position().y, kill->height) << where;
      // Whatever happened, the car ends on its wheels, high above the plane.
      h.run(1.5f);
      EXPECT_GT(car.position().y, kill->height + 10) << where;
      EXPECT_GT((car.rotation() * md::kUp).y, 0.7f) << where;
    }
  }
  // The rail-less bridges of the later levels let it fall; the rails of the first hold it.
  EXPECT_GE(putBacks, 4);
}

}  // namespace
