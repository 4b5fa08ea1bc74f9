// The player's input: keys and on-screen controls to the vehicle's controls, the reset on
// a press, and letting go when switched off.
#include "platform/vehicle/vehicle_input.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/button.h"
#include "platform/vehicle/vehicle_wheel.h"
#include "vehicle_test_support.h"

namespace {

using namespace vehicle_test;

// These tests feed key and pointer events to the world's input state, step the world, and read the
// controls that reach the car. Input takes effect when a frame runs, so each change is followed by
// a run before the check, except that switching the component off must clear the controls at once.
// Keys and fingers stay held across frames until they are released.
class VehicleInputTest : public ::testing::Test {
 protected:
  void SetUp() override { w.open(kFlat); }
  md::InputState& input() { return w.world->input(); }
  const md::DriveControls& controls() { return w.vehicle("Car").controls(); }
  // The control is handed over directly, so the pointer position plays no part. The finger number
  // tells simultaneous holds apart and must match in the later lift.
  void press(const std::string& control, int finger) {
    input().pointerDown(finger, {0, 0}, &w.object(control));
  }
  void lift(const std::string& control, int finger) { input().pointerUp(finger, {0, 0}, &w.object(control)); }
  VehicleWorld w;
};

TEST_F(VehicleInputTest, KeysSetTheControls) {
  struct Case {
    std::vector<const char*> keys;
    md::DriveControls want;
  };
  // The values are throttle, brake, steering and handbrake, with left as -1. A and D together
  // cancel to 0, and B stands for a key that drives nothing.
  const Case cases[] = {
      {{}, {0, 0, 0, false}},
      {{"W"}, {1, 0, 0, false}},
      {{"Up"}, {1, 0, 0, false}},
      {{"S"}, {0, 1, 0, false}},
      {{"Down"}, {0, 1, 0, false}},
      {{"A"}, {0, 0, -1, false}},
      {{"Left"}, {0, 0, -1, false}},
      {{"D"}, {0, 0, 1, false}},
      {{"Right"}, {0, 0, 1, false}},
      {{"A", "D"}, {0, 0, 0, false}},
      {{"Space"}, {0, 0, 0, true}},
      {{"W", "Left", "Space"}, {1, 0, -1, true}},
      {{"B"}, {0, 0, 0, false}},
  };
  for (const Case& c : cases) {
    for (const char* k : c.keys) input().keyDown(k);
    w.run(kFrame);
    EXPECT_EQ(controls(), c.want) << "keys " << c.keys.size() << (c.keys.empty() ? "" : c.keys[0]);
    // Releases the keys and runs a frame, so that the next case starts with nothing held.
    for (const char* k : c.keys) input().keyUp(k);
    w.run(kFrame);
  }
}

TEST_F(VehicleInputTest, HeldOnScreenControlsActLikeTheirKeys) {
  press("Accelerator", 1);
  press("SteerRight", 2);
  w.run(kFrame);
  EXPECT_EQ(controls(), (md::DriveControls{1, 0, 1, false}));
  lift("SteerRight", 2);
  press("HandbrakeButton", 2);
  w.run(kFrame);
  EXPECT_EQ(controls(), (md::DriveControls{1, 0, 0, true}));
  // A control hidden (its canvas, say) counts as let go.
  w.object("Accelerator").setActive(false);
  w.run(kFrame);
  EXPECT_EQ(controls().throttle, 0.0f);
  w.object("Accelerator").setActive(true);
  lift("HandbrakeButton", 2);
  press("BrakePedal", 3);
  press("SteerLeft", 4);
  w.run(kFrame);
  // Finger 1 was never lifted, yet the throttle stays 0 now that its control is visible again:
  // hiding it ended the hold.
  EXPECT_EQ(controls(), (md::DriveControls{0, 1, -1, false}));
  // And they drive: the pedal held from standstill reverses.
  w.run(2.0f);
  EXPECT_LT(w.vehicle("Car").forwardSpeed(), -1.0f);
}

TEST_F(VehicleInputTest, APressOfResetOrKeyRRightsTheVehicleOnce) {
  md::SceneObject& car = w.object("Car");
  // Turns the car upside down and runs a frame, which gives a reset that wrongly repeats while
  // held the chance to show.
  auto flip = [&] {
    car.setRotation(md::euler(0, 0, 180));
    w.run(kFrame);
  };
  flip();
  input().keyDown("R");
  w.run(kFrame);
  EXPECT_LT(tiltOf(car), 1.0f);
  // Holding the key does not reset again.
  flip();
  w.run(0.2f);
  EXPECT_GT(tiltOf(car), 170.0f);
  input().keyUp("R");

  // The car is still upside down from the flip above, so being upright afterwards is the work of
  // this control.
  press("ResetButton", 1);
  w.run(kFrame);
  EXPECT_LT(tiltOf(car), 1.0f);
  flip();
  w.run(0.2f);
  EXPECT_GT(tiltOf(car), 170.0f) << "a held reset control acts on its press only";
  lift("ResetButton", 1);
  // A frame passes between the lift and the new press, so the release is seen and the press counts
  // as a new one.
  w.run(kFrame);
  press("ResetButton", 1);
  w.run(kFrame);
  EXPECT_LT(tiltOf(car), 1.0f);
}

TEST_F(VehicleInputTest, SwitchedOffItLetsGoOfEverything) {
  input().keyDown("W");
  input().keyDown("D");
  w.run(kFrame);
  ASSERT_EQ(controls(), (md::DriveControls{1, 0, 1, false}));
  w.object("Car").get<md::VehicleInput>()->setEnabled(false);
  // No frame has run since the switch-off. The keys are still down, and the later check shows that
  // further frames do not bring the controls back.
  EXPECT_EQ(controls(), md::DriveControls{});
  w.run(0.5f);
  EXPECT_EQ(controls(), md::DriveControls{});
}

TEST_F(VehicleInputTest, AControlNamedNothingOrMissingIsNeverHeld) {
  // The object pressed below still exists, but the component no longer names it. A name that finds
  // no object reads as not held and logs no error.
  auto& in = *w.object("Car").get<md::VehicleInput>();
  in.accelerator = "";
  in.brake = "NoSuchControl";
  press("Accelerator", 1);
  w.run(kFrame);
  EXPECT_EQ(controls(), md::DriveControls{});
  EXPECT_EQ(w.tw.errors(), 0u);
}

// A key reaches the wheels in the frame it is pressed: the input is read before the
// physics step, so the first step after the input step already drives.
TEST_F(VehicleInputTest, TheWheelForceChangesInTheFirstPhysicsStepAfterTheInputStep) {
  w.run(1.0f);  // settled on its wheels
  md::Vehicle& car = w.vehicle("Car");
  auto driveForce = [&] {
    float sum = 0;
    for (const md::VehicleWheel* wheel : car.wheels()) sum += wheel->engineForce();
    return sum;
  };
  ASSERT_EQ(driveForce(), 0.0f);
  for (const auto& [key, sign] : {std::pair{"W", 1.0f}, std::pair{"S", -1.0f}}) {
    SCOPED_TRACE(key);
    input().keyDown(key);
    const int before = w.physics->stepsTaken();
    // One frame of one physics step: the input step, then the step with its vehicle action.
    w.world->frame(md::PhysicsWorld::kFixedStep);
    ASSERT_EQ(w.physics->stepsTaken(), before + 1);
    EXPECT_GT(driveForce() * sign, 0.0f);
    input().keyUp(key);
    w.world->frame(md::PhysicsWorld::kFixedStep);
    EXPECT_EQ(driveForce(), 0.0f) << "let go in the frame it is released";
  }
}

}  // namespace
