// Automatic driving: off until switched on; catches a standing and a slow target; pursuers
// of one target queue instead of piling; routes
// round a wall over its waypoints and never through it; backs off when stuck; drives a
// path in order and slows for its corners; lets go when switched off.
#include "platform/vehicle/vehicle_ai.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "platform/vehicle/vehicle_input.h"
#include "vehicle_test_support.h"

namespace {

using namespace vehicle_test;

class VehicleAITest : public ::testing::Test {
 protected:
  void open(int scene) {
    w.open(scene);
    w.object("Car").get<md::VehicleInput>()->setEnabled(false);
    w.object("Chaser").setActive(true);
  }
  md::VehicleAI& ai() { return *w.object("Chaser").get<md::VehicleAI>(); }
  // Runs until the chaser touches the car or `limit` seconds pass; the seconds it took.
  float secondsToTouch(float limit, const std::function<void()>& eachFrame = {}) {
    for (int i = 0; i < static_cast<int>(limit * 60); ++i) {
      w.run(kFrame);
      if (eachFrame) eachFrame();
      if (w.physics->touching(w.object("Chaser"), w.object("Car"))) return static_cast<float>(i + 1) * kFrame;
    }
    return -1;
  }
  VehicleWorld w;
};

TEST_F(VehicleAITest, OffAtLoadItLeavesTheCarWhereItStands) {
  open(kFlat);
  EXPECT_FALSE(ai().enabled());
  const md::Vec3 start = w.object("Chaser").position();
  w.run(3.0f);
  EXPECT_LT(glm::distance(w.object("Chaser").position(), start), 0.1f);
  EXPECT_EQ(ai().mode(), md::VehicleAI::Mode::Idle);
}

TEST_F(VehicleAITest, CatchesAStandingTarget) {
  open(kFlat);  // 30 m away, side on to it
  ai().setEnabled(true);
  const float took = secondsToTouch(20);
  EXPECT_GT(took, 0.0f) << "never touched";
  EXPECT_LT(took, 10.0f);
  EXPECT_EQ(ai().mode(), md::VehicleAI::Mode::Pursue);
}

TEST_F(VehicleAITest, PursuersOfOneTargetQueueBehindEachOtherInsteadOfPiling) {
  open(kFlat);  // three in a row, 12 m apart, behind each other on the way to the car
  const char* names[] = {"Chaser", "Chaser2", "Chaser3"};
  for (const char* name : names) {
    w.object(name).setActive(true);
    w.object(name).get<md::VehicleAI>()->setEnabled(true);
  }
  bool pursuersTouched = false, backedOff = false;
  for (int i = 0; i < 20 * 60; ++i) {
    w.run(kFrame);
    for (int a = 0; a < 3; ++a) {
      if (w.object(names[a]).get<md::VehicleAI>()->mode() == md::VehicleAI::Mode::BackOff) backedOff = true;
      for (int b = a + 1; b < 3; ++b)
        if (w.physics->touching(w.object(names[a]), w.object(names[b]))) pursuersTouched = true;
    }
  }
  EXPECT_TRUE(w.physics->touching(w.object("Chaser"), w.object("Car")));
  EXPECT_FALSE(pursuersTouched);
  EXPECT_FALSE(backedOff);
  // Each waits a couple of metres behind the one ahead, standing.
  for (int a = 1; a < 3; ++a) {
    SCOPED_TRACE(names[a]);
    const float gap = glm::distance(w.object(names[a]).position(), w.object(names[a - 1]).position());
    EXPECT_GT(gap, 5.5f);
    EXPECT_LT(gap, 10.0f);
    EXPECT_LT(w.kmh(names[a]), 2.0f);
  }
}

TEST_F(VehicleAITest, CatchesATargetDrivingAwaySlowly) {
  open(kFlat);
  md::Vehicle& car = w.vehicle("Car");
  car.topSpeed = 25;  // at full throttle it creeps away at under 25 km/h
  md::DriveControls away;
  away.throttle = 1;
  car.setControls(away);
  w.object("Chaser").setPosition({-20, 0, -20});
  ai().setEnabled(true);
  float fastest = 0;
  const float took = secondsToTouch(20, [&] { fastest = std::max(fastest, w.kmh("Car")); });
  EXPECT_GT(took, 0.0f) << "never caught it";
  EXPECT_GT(fastest, 15.0f);  // it really was moving
}

TEST_F(VehicleAITest, RoutesRoundAWallOverItsWaypointsAndNeverThroughIt) {
  open(kWall);  // chaser at x -25, car at x 25, a wall along x = 0 from z -15 to 15
  ai().setEnabled(true);
  std::set<md::VehicleAI::Mode> modes;
  bool crossedThroughTheWall = false;
  const float took = secondsToTouch(30, [&] {
    modes.insert(ai().mode());
    const md::Vec3 p = w.object("Chaser").position();
    if (std::abs(p.z) < 14.0f && p.x > -0.5f && p.x < 0.5f) crossedThroughTheWall = true;
  });
  EXPECT_GT(took, 0.0f) << "never reached the car";
  EXPECT_FALSE(crossedThroughTheWall);
  EXPECT_TRUE(modes.count(md::VehicleAI::Mode::Route));
  EXPECT_TRUE(modes.count(md::VehicleAI::Mode::Pursue));
}

TEST_F(VehicleAITest, StuckAgainstAWallItBacksOffAndTriesAgain) {
  open(kWall);
  ai().path = nullptr;  // no way round: it drives at the wall
  ai().setEnabled(true);
  bool backedOff = false, reversedWhileBackingOff = false, throughTheWall = false;
  for (int i = 0; i < 12 * 60; ++i) {
    w.run(kFrame);
    const md::Vec3 p = w.object("Chaser").position();
    if (std::abs(p.z) < 14.0f && p.x > -0.5f) throughTheWall = true;
    if (ai().mode() == md::VehicleAI::Mode::BackOff) {
      backedOff = true;
      if (w.vehicle("Chaser").forwardSpeed() < -0.5f) reversedWhileBackingOff = true;
    }
  }
  EXPECT_TRUE(backedOff);
  EXPECT_TRUE(reversedWhileBackingOff);
  EXPECT_FALSE(throughTheWall);
}

TEST_F(VehicleAITest, DrivesItsPathInOrderAndSlowsForTheCorners) {
  open(kFlat);
  w.object("Car").setActive(false);  // nothing to chase: it drives the path
  md::SceneObject& chaser = w.object("Chaser");
  chaser.setPosition({0, 0, -10});
  chaser.setRotation(md::identity());
  ai().path = &w.object("Square");  // an 80 m square, starting with its far corner
  ai().cornerSpeed = 25;
  ai().setEnabled(true);
  std::vector<int> order{ai().waypoint()};
  float fastest = 0, slowestNearACorner = 1000;
  for (int i = 0; i < 60 * 60 && order.size() < 6; ++i) {
    w.run(kFrame);
    if (ai().waypoint() != order.back()) order.push_back(ai().waypoint());
    const float v = w.kmh("Chaser");
    fastest = std::max(fastest, v);
    const md::Vec3 p = chaser.position();
    if (glm::distance(p, w.object("Corner2").position()) < 8.0f) slowestNearACorner = std::min(slowestNearACorner, v);
  }
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 0, 1}));
  EXPECT_EQ(ai().mode(), md::VehicleAI::Mode::FollowPath);
  EXPECT_GT(fastest, 50.0f);
  EXPECT_LT(slowestNearACorner, 40.0f);
}

TEST_F(VehicleAITest, SwitchedOffItLetsGoOfTheControls) {
  open(kFlat);
  ai().setEnabled(true);
  w.run(1.0f);
  ASSERT_GT(w.vehicle("Chaser").controls().throttle, 0.0f);
  ai().setEnabled(false);
  EXPECT_EQ(w.vehicle("Chaser").controls(), md::DriveControls{});
  EXPECT_EQ(ai().mode(), md::VehicleAI::Mode::Idle);
}

}  // namespace
