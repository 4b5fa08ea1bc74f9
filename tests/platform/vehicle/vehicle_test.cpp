// The vehicle on Bullet's raycast vehicle: standing on its springs, engine, top speed,
// brakes and reverse, steering that narrows with speed, the handbrake, wheel poses written
// back, righting a flipped vehicle, rebuilding when its body returns, and determinism.
#include "platform/vehicle/vehicle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/physics/box_collider.h"
#include "platform/vehicle/vehicle_ai.h"
#include "platform/vehicle/vehicle_input.h"
#include "vehicle_test_support.h"

namespace {

using namespace vehicle_test;

class VehicleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    w.open(kFlat);
    // The tests set the controls themselves; the player's input would set them every frame.
    carObject().get<md::VehicleInput>()->setEnabled(false);
  }
  md::Vehicle& car() { return w.vehicle("Car"); }
  md::SceneObject& carObject() { return w.object("Car"); }
  void drive(float throttle, float steer = 0, float brake = 0, bool handbrake = false) {
    md::DriveControls c;
    c.throttle = throttle;
    c.steer = steer;
    c.brake = brake;
    c.handbrake = handbrake;
    car().setControls(c);
  }
  // The wheel's rotation in the car: it changes while the wheel rolls or steers.
  md::Quat pose(const std::string& wheel) { return w.wheel(wheel).localRotation(); }
  // Heading of a wheel's axle about the vertical, degrees (a rolling wheel's nose spins
  // round, its axle does not).
  float axleHeading(const std::string& wheel) {
    const md::Vec3 r = w.wheel(wheel).rotation() * md::kRight;
    return std::atan2(-r.z, r.x) * 57.2957795f;
  }
  // Heading turned since `from`, degrees in -180..180 (positive: to the right).
  float turnedSince(float from) {
    float d = headingOf(carObject()) - from;
    while (d > 180) d -= 360;
    while (d < -180) d += 360;
    return d;
  }
  VehicleWorld w;
};

TEST_F(VehicleTest, StandsOnItsFourSpringsWhereItWasPut) {
  w.run(1.0f);
  EXPECT_EQ(car().wheelsOnGround(), 4);
  EXPECT_EQ(car().wheels().size(), 4u);
  // It settles a few centimetres into its springs (1200 kg on four springs of 30 N/m/kg)
  // and does not creep.
  EXPECT_LT(carObject().position().y, 0.0f);
  EXPECT_GT(carObject().position().y, -0.15f);
  EXPECT_NEAR(carObject().position().x, 0.0f, 0.01f);
  EXPECT_NEAR(carObject().position().z, 0.0f, 0.01f);
  EXPECT_LT(w.kmh("Car"), 0.5f);
  w.run(2.0f);
  EXPECT_LT(w.kmh("Car"), 0.05f);
  EXPECT_NEAR(carObject().position().z, 0.0f, 0.01f);
}

TEST_F(VehicleTest, ThrottlePullsAwayStraightAndTheEngineFadesTowardsTopSpeed) {
  w.run(0.5f);
  drive(1);
  float last = 0;
  for (int second = 1; second <= 4; ++second) {
    w.run(1.0f);
    const float v = car().forwardSpeed();
    EXPECT_GT(v, last) << "second " << second;
    last = v;
  }
  EXPECT_NEAR(carObject().position().x, 0.0f, 0.2f);
  EXPECT_GT(carObject().position().z, 20.0f);
  EXPECT_NEAR(headingOf(carObject()), 0.0f, 1.0f);

  // With a low top speed the car settles just under it and never passes it.
  drive(0, 0, 1);
  w.run(4.0f);
  car().topSpeed = 50;
  drive(1);
  float fastest = 0;
  for (int i = 0; i < 10 * 60; ++i) {
    w.run(kFrame);
    fastest = std::max(fastest, car().forwardSpeed() * kKmh);
  }
  EXPECT_LE(fastest, 50.0f);
  EXPECT_GT(car().forwardSpeed() * kKmh, 40.0f);
}

TEST_F(VehicleTest, TheBrakeStopsAForwardCarThenReversesUpToItsReverseSpeed) {
  drive(1);
  w.run(3.0f);
  const float start = carObject().position().z;
  const float v0 = car().forwardSpeed();
  ASSERT_GT(v0 * kKmh, 40.0f);
  drive(0, 0, 1);
  float stoppedAt = -1;
  for (int i = 0; i < 4 * 60 && stoppedAt < 0; ++i) {
    w.run(kFrame);
    if (car().forwardSpeed() < 0.5f) stoppedAt = carObject().position().z;
  }
  ASSERT_GE(stoppedAt, 0) << "did not stop";
  // 12000 N on 1200 kg is 10 m/s2 asked, tyres permitting: a stop within v0^2 / (2 * 7).
  EXPECT_LT(stoppedAt - start, v0 * v0 / (2 * 7.0f));
  w.run(6.0f);
  EXPECT_LT(car().forwardSpeed(), -1.0f);
  EXPECT_GE(car().forwardSpeed() * kKmh, -25.0f - 1.0f);
  EXPECT_LT(carObject().position().z, stoppedAt);
}

TEST_F(VehicleTest, SteeringTurnsTheWayAskedAndNarrowsWithSpeed) {
  // Standing: the wheels turn all the way, at steerSpeed.
  drive(0, 1);
  w.run(kFrame * 6);
  EXPECT_GT(car().steerAngle(), 0.0f);
  EXPECT_LT(car().steerAngle(), 35.0f);
  w.run(1.0f);
  EXPECT_NEAR(car().steerAngle(), 35.0f, 0.01f);
  EXPECT_NEAR(car().steerLimit(), 35.0f, 0.01f);

  // Right turns right (the heading grows), left turns left.
  drive(0.6f, 1);
  float from = headingOf(carObject());
  w.run(1.5f);
  EXPECT_GT(turnedSince(from), 20.0f);
  drive(0.6f, -1);
  w.run(0.5f);
  from = headingOf(carObject());
  w.run(1.0f);
  EXPECT_LT(turnedSince(from), -20.0f);

  // Fast, full steering is far narrower than at standstill.
  drive(1, 0);
  w.run(8.0f);
  const float speed = car().forwardSpeed() * kKmh;
  ASSERT_GT(speed, 100.0f);
  drive(1, 1);
  w.run(0.5f);
  const float expected = md::lerp(35, 8, car().forwardSpeed() * kKmh / 160);
  EXPECT_NEAR(car().steerAngle(), expected, 1.0f);
  EXPECT_LT(car().steerAngle(), 20.0f);
}

TEST_F(VehicleTest, WheelPosesFollowSteeringSuspensionAndRolling) {
  w.run(1.0f);
  const md::VehicleWheel& front = *w.wheel("WheelFL").get<md::VehicleWheel>();
  // At rest each wheel hangs below its mount by its compressed spring.
  for (const char* name : {"WheelFL", "WheelFR", "WheelRL", "WheelRR"}) {
    const md::SceneObject& wheel = w.wheel(name);
    const auto& info = *wheel.get<md::VehicleWheel>();
    const float drop = info.mountPosition().y - wheel.localPosition().y;
    EXPECT_GT(drop, info.suspensionRestLength - info.suspensionTravel) << name;
    EXPECT_LT(drop, info.suspensionRestLength) << name;
    EXPECT_FLOAT_EQ(wheel.localPosition().x, info.mountPosition().x) << name;
    EXPECT_FLOAT_EQ(wheel.localPosition().z, info.mountPosition().z) << name;
    EXPECT_TRUE(info.onGround()) << name;
  }
  const md::Quat resting = pose("WheelRL");
  w.run(0.5f);
  EXPECT_LT(md::angleBetween(pose("WheelRL"), resting), 0.1f);  // standing still, nothing rolls

  drive(0.3f, -1);
  w.run(1.0f);
  // The front wheels show the steering; the rear ones point straight ahead and roll.
  EXPECT_LT(car().steerAngle(), -20.0f);
  EXPECT_NEAR(axleHeading("WheelFL") - headingOf(carObject()), car().steerAngle(), 0.5f);
  EXPECT_NEAR(axleHeading("WheelFR") - headingOf(carObject()), car().steerAngle(), 0.5f);
  EXPECT_NEAR(axleHeading("WheelRL"), headingOf(carObject()), 0.5f);
  EXPECT_GT(md::angleBetween(pose("WheelRL"), resting), 10.0f);
  EXPECT_TRUE(front.onGround());
}

TEST_F(VehicleTest, TheHandbrakeLocksTheRearWheelsOnly) {
  drive(1);
  w.run(2.5f);
  drive(0, 0, 0, true);
  w.run(0.3f);
  const md::Quat rear = pose("WheelRL"), front = pose("WheelFL");
  const float speed = car().forwardSpeed();
  w.run(0.1f);
  EXPECT_LT(md::angleBetween(pose("WheelRL"), rear), 0.01f);
  EXPECT_GT(md::angleBetween(pose("WheelFL"), front), 10.0f);
  w.run(1.0f);
  EXPECT_LT(car().forwardSpeed(), speed - 3.0f);
  // Let go, the rear wheels roll again.
  drive(0);
  w.run(0.1f);
  EXPECT_GT(md::angleBetween(pose("WheelRL"), rear), 1.0f);
}

TEST_F(VehicleTest, ResetUprightPutsAFlippedVehicleBackOnItsWheelsFacingTheSameWay) {
  carObject().setPosition({5, 2, 5});
  carObject().setRotation(md::euler(0, 30, 180));  // on its roof, nose towards 30 degrees
  w.run(2.0f);
  ASSERT_GT(tiltOf(carObject()), 150.0f);
  EXPECT_EQ(car().wheelsOnGround(), 0);

  car().ResetUpright();
  EXPECT_LT(tiltOf(carObject()), 0.01f);
  EXPECT_NEAR(headingOf(carObject()), 30.0f, 2.0f);
  w.run(1.5f);
  EXPECT_LT(tiltOf(carObject()), 2.0f);
  EXPECT_EQ(car().wheelsOnGround(), 4);
  EXPECT_LT(w.kmh("Car"), 0.5f);
  EXPECT_NEAR(carObject().position().y, 0.0f, 0.15f);
  EXPECT_NEAR(carObject().position().x, 5.0f, 0.5f);

  // Standing on its nose the heading comes from where the roof faces.
  carObject().setRotation(md::euler(90, 0, 0));
  car().ResetUpright();
  EXPECT_LT(tiltOf(carObject()), 0.01f);
  EXPECT_NEAR(headingOf(carObject()), 0.0f, 0.01f);
}

TEST_F(VehicleTest, ItsRaysSeePastBodiesOfItsOwnSuchAsALoadBed) {
  // A roof rack on a kinematic body of its own, right above the car's origin and over the
  // wheels' mounts: neither the wheels nor the reset's probe for the ground may land on it.
  md::World::Batch batch(*w.world);
  md::SceneObject& rack = batch.create("Rack", &carObject());
  rack.setLocalPosition({0, 1.6f, 0});
  rack.add<md::RigidBody>().isKinematic = true;
  rack.add<md::BoxCollider>().size = {2, 0.1f, 4};
  batch.commit();
  w.run(1.0f);
  EXPECT_NEAR(carObject().position().y, -0.08f, 0.02f);
  car().ResetUpright();
  EXPECT_NEAR(carObject().position().y, 0.05f, 0.01f);
  w.run(1.0f);
  EXPECT_EQ(car().wheelsOnGround(), 4);
  EXPECT_NEAR(carObject().position().y, -0.08f, 0.02f);
}

TEST_F(VehicleTest, DrivesUpAMeshRampAndOnWhenItsBodyComesBack) {
  w.object("Ramp").setActive(true);
  drive(1);
  w.run(3.0f);
  float highest = 0;
  for (int i = 0; i < 90; ++i) {
    w.run(kFrame);
    highest = std::max(highest, carObject().position().y);
  }
  EXPECT_GT(highest, 1.0f);  // carried up the 1.5 m ramp on its wheels

  // Hidden and shown again, the vehicle is built anew on its new body and drives on.
  drive(0, 0, 1);
  w.run(4.0f);
  carObject().setActive(false);
  w.run(0.1f);
  carObject().setActive(true);
  drive(1);
  const float z = carObject().position().z;
  w.run(2.0f);
  EXPECT_EQ(car().wheels().size(), 4u);
  EXPECT_GT(carObject().position().z, z + 5.0f);
}

TEST_F(VehicleTest, ControlsAreClampedAndANonNumberIsNothing) {
  md::DriveControls c;
  c.throttle = 5;
  c.brake = -1;
  c.steer = std::nanf("");
  car().setControls(c);
  EXPECT_EQ(car().controls().throttle, 1.0f);
  EXPECT_EQ(car().controls().brake, 0.0f);
  EXPECT_EQ(car().controls().steer, 0.0f);
}

// A run of 1,000 frames: the player's car on scripted controls and an automatic chaser.
// Every object's world pose at the end, and how far the car got.
struct Drive {
  std::vector<float> poses;
  float carTravel = 0;
};

Drive drive1000() {
  VehicleWorld w;
  w.open(kFlat);
  w.object("Chaser").setActive(true);
  w.object("Chaser").get<md::VehicleAI>()->setEnabled(true);
  md::Vehicle& car = w.vehicle("Car");
  // Scripted controls: the player's hands, which read the keys before each physics step, are off.
  w.object("Car").get<md::VehicleInput>()->setEnabled(false);
  for (int frame = 0; frame < 1000; ++frame) {
    md::DriveControls c;
    c.throttle = frame % 300 < 200 ? 1.0f : 0.0f;
    c.brake = frame % 300 >= 250 ? 1.0f : 0.0f;
    c.steer = frame % 400 < 150 ? -1.0f : (frame % 400 < 250 ? 0.5f : 0.0f);
    c.handbrake = frame % 500 > 480;
    car.setControls(c);
    w.run(kFrame);
  }
  Drive run;
  for (md::SceneObject* o : w.world->objects()) {
    const md::Vec3 p = o->position();
    const md::Quat r = o->rotation();
    run.poses.insert(run.poses.end(), {p.x, p.y, p.z, r.x, r.y, r.z, r.w});
  }
  run.carTravel = glm::length(w.object("Car").position());
  return run;
}

TEST(VehicleDeterminism, TheSameInputsGiveBitIdenticalPosesAfterAThousandFrames) {
  const Drive first = drive1000();
  const Drive second = drive1000();
  ASSERT_EQ(first.poses.size(), second.poses.size());
  EXPECT_EQ(std::memcmp(first.poses.data(), second.poses.data(), first.poses.size() * sizeof(float)), 0);
  EXPECT_GT(first.carTravel, 30.0f);  // a drive, not a still life
}

}  // namespace

namespace {

TEST_F(VehicleTest, SpeedsNoDriveReachesAreCutBackAfterAStep) {
  w.run(0.5f);
  // Flung by a contact gone wrong: far over the top speed along the ground, climbing fast,
  // spinning.
  carObject().get<md::RigidBody>()->setVelocity({300, 60, 0});
  w.run(0.05f);
  const md::Vec3 v = carObject().get<md::RigidBody>()->velocity();
  const float cap = std::max(30.0f, 1.5f * car().topSpeed / 3.6f);
  EXPECT_LE(std::hypot(v.x, v.z), cap + 0.5f);
  EXPECT_LE(v.y, 15.5f);
  // A fall is not cut: gravity has its way.
  carObject().get<md::RigidBody>()->setVelocity({0, -40, 0});
  w.run(0.02f);
  EXPECT_LT(carObject().get<md::RigidBody>()->velocity().y, -39.0f);
}

TEST_F(VehicleTest, AReleasedThrottleSlowsTheCarByItsEngineBrakingToo) {
  w.run(0.5f);
  auto coast = [&](float engineBraking) {
    car().engineBraking = engineBraking;
    carObject().setPosition({0, 0.05f, 0});
    carObject().setRotation(md::identity());
    carObject().get<md::RigidBody>()->setVelocity({0, 0, 12});
    drive(0);
    w.run(2.0f);
    return car().forwardSpeed();
  };
  const float free = coast(0), held = coast(3000);
  EXPECT_LT(held, free - 2.0f);  // 3000 N on 1200 kg: about 2.5 m/s/s more
  EXPECT_GT(held, 0.5f);
}

}  // namespace
