// The camera rig on a small fixture: a vehicle whose rigid body is set by hand, its two
// mounts and the scene's two view points. The chase pose, tilt, orbit, look-back, first
// second, hood and top views, speed smoothing, mode cycle, timer, shake and target cases.
#include "game/camera/swipe_camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "camera_test_support.h"
#include "platform/core/input_state.h"
#include "platform/vehicle/player_vehicle.h"

namespace {

using camera_test::angleDiff;
using camera_test::expectNear;
using camera_test::kFrame;
using camera_test::kKmh;
using game::CameraMode;

// Drives a rig through RigTest's hand-built world and compares its pose, lens and private state
// with worked numbers. A typical test makes a vehicle and a rig, sets the target, gives the body a
// velocity, runs frames and then reads the result, using the probe for state the rig keeps
// private. Table tests call restart() for each case, which drops the old world and its pointers,
// so vehicle and rig have to be made again after it. Mode changes need a frame after the request,
// because placement and set-up happen there. No physics runs, so a vehicle moves only when a test
// moves it.
class SwipeCameraTest : public camera_test::RigTest {
 protected:
  md::DragEvent dragBy(float dx, float dy) {
    md::DragEvent e;
    e.delta = {dx, dy};
    return e;
  }
  /// The horizontal angle (degrees) of the rig around the vehicle, 0 straight behind it,
  /// positive towards the vehicle's left (the rig swings that way as the view turns right).
  float angleAround() const {
    // The offset is taken into the vehicle's axes first, so its heading does not count. Straight
    // behind, (0, 2, -6) gives atan2(0, 6) = 0; an offset of (-1.55, 2, -5.80) gives atan2(1.55,
    // 5.80), about 15 degrees.
    const md::Vec3 off = car->inverseTransformDirection(rigObject->position() - car->position());
    return std::atan2(-off.x, -off.z) * 180.0f / 3.14159265f;
  }
  // Builds an impact with a single contact at the world origin; tests vary only the velocity and
  // the surface normal.
  md::Collision hit(md::Vec3 relativeVelocity, md::Vec3 normal) {
    md::Collision c;
    c.relativeVelocity = relativeVelocity;
    c.contacts.push_back({{0, 0, 0}, normal});
    return c;
  }
};

// -- chase view -------------------------------------------------------------------------

TEST_F(SwipeCameraTest, ChasePoseShrinksWithSpeedAndTheFieldOfViewWidens) {
  struct Case {
    float kmh;
    float distance, height, pitch, fov;
  };
  // Distance, height and pitch share one factor k = lerp(1, 0.75, kmh / 100), held at 0.75 from
  // 100 km/h on. At 50 km/h k is 0.875, which gives 6 x 0.875 = 5.25, 2 x 0.875 = 1.75 and 7 x
  // 0.875 = 6.125. The field of view has its own range: 50 to 70 over 0 to 150 km/h, plus 5, so at
  // 100 km/h it still widens while the pose has stopped shrinking.
  const Case cases[] = {
      {0, 6, 2, 7, 55},                               // standstill: 50 + 5
      {50, 5.25f, 1.75f, 6.125f, 50 + 20.0f / 3 + 5},  // k = 0.875
      {100, 4.5f, 1.5f, 5.25f, 50 + 40.0f / 3 + 5},    // k = 0.75
      {150, 4.5f, 1.5f, 5.25f, 75},                   // 70 + 5
      {220, 4.5f, 1.5f, 5.25f, 75},                   // both limits hold beyond
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("at " + std::to_string(c.kmh) + " km/h");
    restart();
    makeVehicle({10, 0, 5}, 30);
    makeRig().SetTarget(car);
    drive({0, 0, c.kmh * kKmh});
    // Ten seconds let the smoothed speed and field of view settle. The vehicle itself stays at
    // (10, 0, 5), since the velocity is only reported by the body, so chasePose() is measured from
    // a fixed place.
    camera_test::RigTest::seconds(10);
    expectNear(rigObject->position(), chasePose(c.distance, c.height), 1e-3f, "rig");
    const md::Vec3 e = rigObject->eulerAngles();
    EXPECT_NEAR(angleDiff(e.x, c.pitch), 0, 0.01);
    EXPECT_NEAR(angleDiff(e.y, 30), 0, 0.01);  // heading from aiming at the vehicle
    EXPECT_NEAR(angleDiff(e.z, 0), 0, 0.01);
    EXPECT_NEAR(rig->targetFieldOfView, c.fov, 0.01);
    EXPECT_NEAR(cam->fieldOfView, c.fov, 0.01);
  }
}

TEST_F(SwipeCameraTest, SidewaysSlideTiltsRollsAndShiftsTheCamera) {
  struct Case {
    float vx;  // m/s, the vehicle's own x axis
    float tilt, cameraX, roll;
  };
  // The tilt is lerp(0, 15 with the sign opposite to vx, |vx| / 50) x 2, the camera shifts by a
  // tenth of it, and the roll is its negative, held within 15. At vx = 25 that is -7.5 x 2 = -15,
  // a shift of -1.5 and a roll of 15. At -50 the tilt reaches 30 and the shift 3, but the roll
  // stops at -15. At -80 the fraction is already full, so nothing grows further.
  const Case cases[] = {
      {0, 0, 0, 0},
      {10, -6, -0.6f, 6},     // Lerp(0, 15 * -1, 0.2) * 2
      {25, -15, -1.5f, 15},
      {-50, 30, 3, -15},      // the roll is clamped at the tilt maximum
      {-80, 30, 3, -15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("vx " + std::to_string(c.vx));
    restart();
    makeVehicle({0, 0, 0}, 0);
    makeRig().SetTarget(car);
    drive({c.vx, 0, 0});
    camera_test::RigTest::seconds(6);
    EXPECT_NEAR(probe->tiltAngle(), c.tilt, 1e-3);
    EXPECT_NEAR(cam->object().localPosition().x, c.cameraX, 1e-3);
    EXPECT_NEAR(angleDiff(rigObject->eulerAngles().z, c.roll), 0, 0.01);
  }
}

TEST_F(SwipeCameraTest, SwipeOrbitsTheChaseViewOnlyWithItsFlagOn) {
  for (bool orbit : {false, true}) {
    SCOPED_TRACE(orbit ? "orbit on" : "orbit off");
    restart();
    makeVehicle({0, 0, 0}, 0);
    makeRig().SetTarget(car);
    rig->useOrbitInTPSCameraMode = orbit;
    camera_test::RigTest::seconds(2);
    rig->OnDrag(dragBy(100, 0));
    EXPECT_FLOAT_EQ(rig->orbitX, 15);  // 100 x 7.5 x 0.02, either way
    camera_test::RigTest::seconds(4);
    EXPECT_NEAR(angleAround(), orbit ? 15 : 0, 0.01);
    // Multiplying by (1, 0, 1) drops the height, leaving the horizontal radius. An orbit must move
    // the rig along the circle of 6 m and not change its distance, with the flag on or off.
    EXPECT_NEAR(glm::distance(rigObject->position() * md::Vec3(1, 0, 1), md::Vec3(0, 0, 0)), 6, 1e-3);
  }
}

TEST_F(SwipeCameraTest, DraggingUpLowersThePitchAndPastTheLimitActsForOneFrame) {
  makeVehicle({0, 0, 0}, 0);
  makeRig().SetTarget(car);
  rig->useOrbitInTPSCameraMode = true;
  frames(2);
  rig->OnDrag(dragBy(0, -100));  // up the screen
  EXPECT_FLOAT_EQ(rig->orbitY, -10);
  rig->OnDrag(dragBy(0, 1050));  // down: -10 + 105
  EXPECT_FLOAT_EQ(rig->orbitY, 95);
  frames(1);
  // The chase view used 95, then the orbit step clamped it.
  EXPECT_LT(md::angleBetween(probe->wantedRotation(), md::axisAngle(95, md::kRight)), 0.01);
  EXPECT_FLOAT_EQ(rig->orbitY, 80);
  frames(1);
  EXPECT_LT(md::angleBetween(probe->wantedRotation(), md::axisAngle(80, md::kRight)), 0.01);

  // With the flag off the angle stays where the drag left it and does nothing.
  rig->useOrbitInTPSCameraMode = false;
  // The drag adds 150 x 0.1 = 15 to the clamped 80. The result, 95, is past the limit and stays
  // there, which shows that the clamp belongs to the orbit step and not to OnDrag.
  rig->OnDrag(dragBy(0, 150));
  frames(3);
  EXPECT_FLOAT_EQ(rig->orbitY, 95);
  EXPECT_LT(md::angleBetween(probe->wantedRotation(), md::identity()), 0.01);
}

TEST_F(SwipeCameraTest, OrbitSwingsBackAfterTwoSecondsOfDrivingOffCentre) {
  makeVehicle({0, 0, 0}, 0);
  makeRig().SetTarget(car);
  rig->useOrbitInTPSCameraMode = true;
  drive({0, 0, 30 * kKmh});
  camera_test::RigTest::seconds(2);
  rig->OnDrag(dragBy(100, 0));
  camera_test::RigTest::seconds(1.5f);
  // Without the restart the view would have swung back before the check at 16.5, because 3 s have
  // passed since the first drag by then. With it, only 1.5 s count there, and the further 0.6 s
  // make 2.1, just past the limit of two seconds.
  rig->OnDrag(dragBy(10, 0));  // any drag restarts the count
  camera_test::RigTest::seconds(1.5f);
  EXPECT_FLOAT_EQ(rig->orbitX, 16.5f);
  camera_test::RigTest::seconds(0.6f);
  EXPECT_EQ(rig->orbitX, 0);
  EXPECT_EQ(rig->orbitY, 0);
  EXPECT_EQ(probe->orbitResetTimer(), 0);

  // Standing still, the view stays where it was swiped.
  drive({0, 0, 0});
  // The rig works with a smoothed speed, so it gets two seconds to die away before the drag.
  // Otherwise the rest of the earlier 30 km/h could still count as driving.
  camera_test::RigTest::seconds(2);
  rig->OnDrag(dragBy(100, 0));
  camera_test::RigTest::seconds(5);
  EXPECT_FLOAT_EQ(rig->orbitX, 15);
}

TEST_F(SwipeCameraTest, HoldingBSwingsTheViewRoundToTheFrontAndBack) {
  makeVehicle({0, 0, 0}, 0);
  makeRig().SetTarget(car);
  camera_test::RigTest::seconds(2);
  world->input().keyDown("B");
  frames(6);
  // Swinging at the damping rate: a tenth of a second in it is still behind the vehicle.
  EXPECT_LT(rigObject->position().z, 0);
  camera_test::RigTest::seconds(3);
  expectNear(rigObject->position(), {0, 2, 6}, 1e-2f, "looking back");
  // Position alone would not show that the rig turned. Looking back with the pitch of 7 degrees
  // gives a dot product near -cos 7, about -0.99.
  EXPECT_LT(glm::dot(rigObject->rotation() * md::kForward, md::kForward), -0.9f);
  world->input().keyUp("B");
  camera_test::RigTest::seconds(3);
  expectNear(rigObject->position(), {0, 2, -6}, 1e-2f, "behind again");
}

TEST_F(SwipeCameraTest, TheHeadingSnapsDuringTheFirstSecondAndIsSmoothedAfter) {
  makeVehicle({0, 0, 0}, 0);
  makeRig().SetTarget(car);
  camera_test::RigTest::seconds(0.5f);
  car->setRotation(md::euler(0, 90, 0));
  frames(1);
  EXPECT_LT(md::angleBetween(probe->currentRotation(), probe->wantedRotation()), 1e-3);
  expectNear(rigObject->position(), chasePose(6, 2), 1e-4f, "snapped");

  // Half a second and one frame have gone by, so another second takes the rig safely past the
  // window in which the heading snaps. The next turn, again by 90 degrees, must then be smoothed:
  // 90 x 55 / 60 leaves 82.5 degrees after one frame.
  camera_test::RigTest::seconds(1);
  car->setRotation(md::euler(0, 180, 0));
  frames(1);
  // One frame closes 5/60 of the gap.
  EXPECT_NEAR(md::angleBetween(probe->currentRotation(), probe->wantedRotation()), 90 * (1 - 5.0f / 60), 1.0);
}

TEST_F(SwipeCameraTest, ReversingKeepsTheViewBehindTheVehicle) {
  makeVehicle({0, 0, 0}, 0);
  makeRig().SetTarget(car);
  drive({0, 0, -10});
  camera_test::RigTest::seconds(3);
  EXPECT_EQ(probe->direction(), 1);
  // Reversing at 10 m/s counts as 36 km/h for the shrinking pose: k = 0.91, so the rig sits 5.46 m
  // behind and 1.82 m above. Were the speed signed, the pose would not shrink.
  const float k = md::lerp(1, 0.75f, 36.0f / 100);
  expectNear(rigObject->position(), chasePose(6 * k, 2 * k), 1e-3f, "reversing");
}

// -- other views ------------------------------------------------------------------------

TEST_F(SwipeCameraTest, HoodViewTurnsIntoASlideByADegreePerMetrePerSecondUpTo25) {
  struct Case {
    float vx, yaw;
  };
  const Case cases[] = {{0, 0}, {10, 10}, {30, 25}, {-40, -25}};
  for (const Case& c : cases) {
    SCOPED_TRACE("vx " + std::to_string(c.vx));
    restart();
    makeVehicle({0, 0, 0}, 0);
    makeRig().SetTarget(car);
    rig->ChangeCamera();
    // The request only names the mode; this frame hangs the rig on the hood mount. The slide
    // starts after that, so all six seconds pass in the hood view.
    frames(1);
    ASSERT_EQ(rig->cameraMode, CameraMode::FPS);
    ASSERT_EQ(rigObject->parent(), &hood->object());
    drive({c.vx, 0, 0});
    camera_test::RigTest::seconds(6);
    EXPECT_LT(md::angleBetween(cam->object().localRotation(), md::euler(0, c.yaw, 0)), 0.01);
    // Only the camera object below the rig turns into the slide. The rig keeps the vehicle's
    // rotation, so its own axes stay lined up with the vehicle.
    EXPECT_LT(md::angleBetween(rigObject->rotation(), car->rotation()), 0.01);
    expectNear(rigObject->position(), hood->object().position(), 1e-4f, "on the hood");
  }
}

TEST_F(SwipeCameraTest, TopViewSizeLookAheadAndSmoothingRateFollowTheSpeed) {
  struct Case {
    float kmh;
    float size, lookAhead, rate;
  };
  // Size runs from 10 to 20 and the look-ahead from 0 to 10 over 0 to 100 km/h, and both stop
  // there. The rate is half the speed in km/h without such a limit, 180 giving 90, and rests at
  // 0.1 at standstill so that the rig still closes a gap.
  const Case cases[] = {{0, 10, 0, 0.1f}, {50, 15, 5, 25}, {100, 20, 10, 50}, {180, 20, 10, 90}};
  for (const Case& c : cases) {
    SCOPED_TRACE("at " + std::to_string(c.kmh) + " km/h");
    restart();
    // With no mounts and the top flag on, a single ChangeCamera() passes over the hood and wheel
    // views and lands on the top view.
    makeVehicle({3, 0, 4}, 0, {.hood = false, .wheel = false});
    makeRig().SetTarget(car);
    rig->useTopCameraMode = true;
    rig->useOrthoForTopCamera = true;
    rig->ChangeCamera();
    drive({0, 0, c.kmh * kKmh});  // the body reports the speed; the vehicle is held in place
    camera_test::RigTest::seconds(8);
    ASSERT_EQ(rig->lastCameraMode, CameraMode::TOP);
    EXPECT_NEAR(rig->targetFieldOfView, c.size, 1e-3);
    EXPECT_NEAR(cam->orthographicSize, c.size, 1e-3);
    EXPECT_TRUE(cam->orthographic);
    EXPECT_NEAR(probe->distanceOffset(), c.lookAhead, 1e-3);
    EXPECT_LT(md::angleBetween(rigObject->rotation(), md::euler(45, 45, 0)), 0.01);
    expectNear(pivot->localPosition(), {0, 0, -100}, 1e-4f, "pivot");
    // The rate shows in how fast the rig closes a sudden gap: by e^-(rate x frame time) a frame.
    car->setPosition(car->position() + md::Vec3(5, 0, 0));
    // Two frames let the jump pass, so the target is at rest in the measured one and the gap
    // shrinks by the exponential alone. At 50 km/h one frame leaves e^-(25 / 60), about 0.66 of
    // it, and the logarithm below turns that ratio back into the rate.
    frames(2);
    const float before = glm::distance(rigObject->position(), probe->targetPosition());
    frames(1);
    const float after = glm::distance(rigObject->position(), probe->targetPosition());
    // The fixed 0.01 matters at standstill, where two per cent of the rate 0.1 would allow only
    // 0.002.
    EXPECT_NEAR(-std::log(after / before) / kFrame, c.rate, c.rate * 0.02f + 0.01f);
  }
}

TEST_F(SwipeCameraTest, TopViewTrailsSteadyMotionByAboutHalfAMetreAndHoldsWhilePaused) {
  makeVehicle({3, 0, 4}, 0, {.hood = false, .wheel = false});
  makeRig().SetTarget(car);
  rig->useTopCameraMode = true;
  rig->ChangeCamera();
  drive({0, 0, 20});  // 72 km/h
  for (int i = 0; i < 480; ++i) {
    car->setPosition(car->position() + md::Vec3(0, 0, 20 * kFrame));
    frames(1);
  }
  // The lag behind a steadily moving target is speed over rate. At 20 m/s the rate is 72 / 2 = 36,
  // so 20 / 36 = 0.556 m. The speed cancels out, which is why the expected value is written as 1 /
  // 1.8.
  EXPECT_NEAR(glm::distance(rigObject->position(), probe->targetPosition()), 1 / 1.8f, 0.02);
  EXPECT_FALSE(cam->orthographic);

  world->setTimeScale(0);
  const md::Vec3 held = rigObject->position();
  car->setPosition(car->position() + md::Vec3(0, 0, 10));
  frames(30);
  expectNear(rigObject->position(), held, 1e-5f, "paused");
}

TEST_F(SwipeCameraTest, SmoothingAnswersTheRigsPositionForDegenerateInput) {
  // With no target nothing places the rig, so it stays at (1, 2, 3), a point that none of the
  // sound inputs would lead to. Returning exactly this position is how the smoothing refuses an
  // input, hence the tolerance of zero.
  makeRig({1, 2, 3});
  frames(1);
  const md::Vec3 here = rigObject->position();
  const md::Vec3 a{1, 0, 0}, b{2, 0, 0}, c{3, 0, 0};
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    md::Vec3 past, pastTarget, target;
    float delta;
  };
  const Case cases[] = {{"zero rate", a, b, c, 0},
                        {"rate not a number", a, b, c, nan},
                        {"infinite rate", a, b, c, inf},
                        {"past not a number", {nan, 0, 0}, b, c, 1},
                        {"past target infinite", a, {0, inf, 0}, c, 1},
                        {"target not a number", a, b, {0, 0, nan}, 1}};
  for (const Case& k : cases) expectNear(probe->smoothApproach(k.past, k.pastTarget, k.target, k.delta), here, 0, k.name);
  EXPECT_NE(probe->smoothApproach(a, b, c, 1), here);  // sound input moves it
  world->setTimeScale(0);
  // One frame has to run under the new time scale before the call, so that the smoothing is asked
  // within a paused frame.
  frames(1);
  expectNear(probe->smoothApproach(a, b, c, 1), here, 0, "paused");
}

// A point at the world origin is a point: the smoothing answers for it as for any other.
TEST_F(SwipeCameraTest, SmoothingTreatsPointsAtTheOriginAsPoints) {
  makeRig({1, 2, 3});
  frames(1);
  const md::Vec3 here = rigObject->position();
  const md::Vec3 o{0, 0, 0}, a{1, 0, 0}, b{2, 0, 0};
  struct Case {
    const char* name;
    md::Vec3 past, pastTarget, target;
  };
  const Case cases[] = {{"past at the origin", o, b, a},
                        {"past target near the origin", a, {0, 0, 1e-6f}, b},
                        {"target at the origin", a, b, o},
                        {"all at the origin", o, o, o}};
  for (const Case& k : cases) {
    // The same answer as the shifted problem gives, shifted back: the origin is not special.
    const md::Vec3 shift{10, 20, 30};
    const md::Vec3 got = probe->smoothApproach(k.past, k.pastTarget, k.target, 1);
    // Smoothing is a weighted mix of its three points, so moving them all by the same shift must
    // move the answer by that shift. The small tolerance only covers the rounding of adding and
    // subtracting it.
    const md::Vec3 shifted = probe->smoothApproach(k.past + shift, k.pastTarget + shift, k.target + shift, 1) - shift;
    expectNear(got, shifted, 1e-3f, k.name);
    // An answer equal to the rig's own position would mean the input was refused. Even with three
    // points at the origin the answer is the origin, not (1, 2, 3).
    EXPECT_NE(got, here) << k.name;
  }
}

// A vehicle parked at the origin and then driven off is followed; so is one that stops
// exactly there.
TEST_F(SwipeCameraTest, TopViewFollowsAVehicleFromAndToTheOrigin) {
  for (const bool toOrigin : {false, true}) {
    SCOPED_TRACE(toOrigin ? "stops at the origin" : "starts at the origin");
    restart();
    // The start at z = -60 is chosen so that 180 frames of 20 / 60 m bring the vehicle to the
    // origin. The exact set below then removes what rounding has left.
    makeVehicle(toOrigin ? md::Vec3(0, 0, -60) : md::Vec3(0, 0, 0), 0, {.hood = false, .wheel = false});
    makeRig(car->position()).SetTarget(car);
    rig->useTopCameraMode = true;
    rig->ChangeCamera();
    frames(30);
    drive({0, 0, 20});  // 72 km/h for 3 s
    for (int i = 0; i < 180; ++i) {
      car->setPosition(car->position() + md::Vec3(0, 0, 20 * kFrame));
      frames(1);
    }
    ASSERT_EQ(rig->lastCameraMode, CameraMode::TOP);
    EXPECT_LT(glm::distance(rigObject->position(), probe->targetPosition()), 1.0f) << "trails by about half a metre";
    if (!toOrigin) continue;
    // Parked exactly at the origin: the look-ahead dies away, the target comes to rest
    // there, and the rig keeps closing on it (slowly, at the resting rate).
    car->setPosition({0, 0, 0});
    drive({0, 0, 0});
    seconds(10);
    expectNear(probe->targetPosition(), {0, 0, 0}, 1e-5f, "the target rests at the origin");
    const float early = glm::distance(rigObject->position(), probe->targetPosition());
    // The gap must still be measurable after ten seconds, or comparing with half of it would say
    // nothing. At the resting rate of 0.1 the next 20 s leave e^-2, about 0.14 of it, well below
    // the half allowed.
    ASSERT_GT(early, 1e-3f);
    seconds(20);
    EXPECT_LT(glm::distance(rigObject->position(), probe->targetPosition()), early * 0.5f);
  }
}

TEST_F(SwipeCameraTest, SmoothedSpeedReadsAbout99Point5AfterOneSecondAt100) {
  // The yaw of 45 degrees separates the vehicle's axes from the world's: the local velocity must
  // read as pure z although the body moves diagonally.
  makeVehicle({0, 0, 0}, 45);
  makeRig().SetTarget(car);
  frames(1);
  drive({0, 0, 100 * kKmh});
  // Closing 5/60 of the gap in each of 60 frames leaves (55 / 60)^60 = 0.0054 of it, so the speed
  // reads 99.46, inside the tolerance. The result depends on the frame length, so another step
  // would need another number.
  frames(60);
  EXPECT_NEAR(probe->playerSpeed(), 99.5, 0.1);
  expectNear(probe->playerVelocity(), {0, 0, 100 * kKmh}, 1e-3f, "local velocity");
}

// -- mode cycle, set-up and timer -------------------------------------------------------

TEST_F(SwipeCameraTest, TheCycleVisitsTheModesItsFlagsAndFixturesAllow) {
  struct Case {
    const char* name;
    bool hood, wheel, fixed, cinematic, top;  // flags
    bool mounts, viewPoints;                  // fixtures present
    std::vector<CameraMode> visits;
  };
  using M = CameraMode;
  // A mode is visited only if its flag is on and its fixture exists; otherwise the cycle moves on
  // within the same call. In the second case hood and wheel are wanted but have no mounts, so the
  // first step is already the top view. With all flags off each step comes straight back to the
  // chase view.
  const Case cases[] = {
      {"all optional modes off", false, false, false, false, false, true, true, {M::TPS, M::TPS, M::TPS}},
      {"top only, no mounts", true, true, false, false, true, false, false, {M::TOP, M::TPS, M::TOP}},
      {"defaults with both mounts", true, true, false, false, false, true, false, {M::FPS, M::WHEEL, M::TPS, M::FPS}},
      {"every mode", true, true, true, true, true, true, true, {M::FPS, M::WHEEL, M::FIXED, M::CINEMATIC, M::TOP, M::TPS}},
      {"view points wanted but missing", true, true, true, true, false, true, false, {M::FPS, M::WHEEL, M::TPS}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    if (c.viewPoints) makeViewPoints();
    makeVehicle({0, 0, 0}, 0, {.hood = c.mounts, .wheel = c.mounts});
    makeRig();
    rig->useHoodCameraMode = c.hood;
    rig->useWheelCameraMode = c.wheel;
    rig->useFixedCameraMode = c.fixed;
    rig->useCinematicCameraMode = c.cinematic;
    rig->useTopCameraMode = c.top;
    // The target is set last, so the flags, mounts and view points are in place by the time the
    // rig takes its vehicle.
    rig->SetTarget(car);
    frames(1);
    for (CameraMode want : c.visits) {
      rig->ChangeCamera();
      EXPECT_EQ(rig->cameraMode, want);
      frames(1);
      // cameraMode changes with the request, while lastCameraMode follows only once the frame has
      // set the mode up. Checking both, and then the parent, covers the two halves of a switch.
      EXPECT_EQ(rig->lastCameraMode, want) << game::cameraModeName(want);
      const md::SceneObject* parent = rigObject->parent();
      switch (want) {
        case M::FPS: EXPECT_EQ(parent, &hood->object()); break;
        case M::WHEEL: EXPECT_EQ(parent, &wheel->object()); break;
        case M::FIXED: EXPECT_EQ(parent, &fixed->object()); break;
        case M::CINEMATIC: EXPECT_EQ(parent, &*cinematic->pivot); break;
        default: EXPECT_EQ(parent, nullptr);
      }
      if (want == M::TPS) {
        // Coming back to the chase view starts the count again, so the next cycle begins with the
        // first allowed mode.
        EXPECT_EQ(rig->cameraSwitchCount, 0);
      }
    }
    EXPECT_EQ(tw.errors(), 0u);
  }
}

TEST_F(SwipeCameraTest, ADirectRequestKeepsTheCycleCountAndAMissingFixtureFallsBackToChase) {
  makeVehicle({0, 0, 0}, 0);
  makeRig().SetTarget(car);
  frames(1);
  rig->ChangeCamera(CameraMode::TOP);
  frames(1);
  EXPECT_EQ(rig->lastCameraMode, CameraMode::TOP);
  EXPECT_EQ(rig->cameraSwitchCount, 0);
  rig->ChangeCamera();
  EXPECT_EQ(rig->cameraMode, CameraMode::FPS);  // count 1, whatever the mode was
  frames(1);

  // No roadside view point in this scene: asking for it directly gives the chase view.
  rig->ChangeCamera(CameraMode::FIXED);
  frames(1);
  EXPECT_EQ(rig->cameraMode, CameraMode::TPS);
  EXPECT_EQ(rig->lastCameraMode, CameraMode::TPS);
  EXPECT_EQ(rigObject->parent(), nullptr);
  frames(1);
  expectNear(rigObject->position(), chasePose(6, 2), 0.5f, "chasing");
  EXPECT_EQ(tw.errors(), 0u);
}

TEST_F(SwipeCameraTest, EachModeIsSetUpAfterItsFirstPlacement) {
  makeViewPoints();
  makeVehicle({0, 0, 0}, 0);
  makeRig().SetTarget(car);
  frames(1);
  EXPECT_FALSE(fixed->tracking);

  rig->ChangeCamera(CameraMode::FPS);
  frames(1);
  EXPECT_EQ(rigObject->parent(), &hood->object());
  EXPECT_EQ(rigObject->localPosition(), md::Vec3(0, 0, 0));
  EXPECT_FLOAT_EQ(rig->targetFieldOfView, rig->hoodCameraFOV);
  EXPECT_TRUE(hood->fixing());

  rig->ChangeCamera(CameraMode::FIXED);
  frames(1);
  EXPECT_TRUE(fixed->tracking);
  EXPECT_FLOAT_EQ(rig->targetFieldOfView, 60);
  rig->ChangeCamera(CameraMode::CINEMATIC);
  // Set before the frame, yet the check below still expects 30: the placement reads 40 first, and
  // the set-up that follows writes 30 over it. Reversing that order would show 40 one frame early.
  cinematic->targetFieldOfView = 40;
  frames(1);
  EXPECT_FALSE(fixed->tracking);      // off on every other set-up
  EXPECT_FLOAT_EQ(rig->targetFieldOfView, 30);  // the set-up ran after the placement
  frames(1);
  EXPECT_FLOAT_EQ(rig->targetFieldOfView, 40);  // then read every frame
  expectNear(rigObject->position(), cinematic->pivot->position(), 1e-4f, "on the pivot");

  rig->ChangeCamera(CameraMode::TOP);
  frames(1);
  EXPECT_EQ(rigObject->parent(), nullptr);
  EXPECT_FLOAT_EQ(rig->targetFieldOfView, rig->minimumOrtSize);
  expectNear(probe->lastFollowerPosition(), car->position(), 1e-5f, "top memory");

  rig->ChangeCamera(CameraMode::TPS);
  frames(1);
  EXPECT_FLOAT_EQ(rig->targetFieldOfView, rig->TPSMaximumFOV);
  EXPECT_FALSE(cam->orthographic);
  EXPECT_EQ(rig->orbitX, 0);
}

TEST_F(SwipeCameraTest, TheSwitchTimerRunsWhileAutomaticSwitchingIsOff) {
  makeVehicle({0, 0, 0}, 0);
  makeRig().SetTarget(car);
  // Eleven seconds take the timer past its limit of ten while switching is off. Turning the flag
  // on must therefore switch in the next frame, not ten seconds later.
  camera_test::RigTest::seconds(11);
  EXPECT_EQ(rig->cameraMode, CameraMode::TPS);
  EXPECT_GT(probe->autoChangeTimer(), 10);
  rig->useAutoChangeCamera = true;
  frames(1);
  EXPECT_EQ(rig->cameraMode, CameraMode::FPS);      // switched in this after-frame step
  EXPECT_EQ(rig->lastCameraMode, CameraMode::TPS);  // placed and set up in the next
  EXPECT_EQ(probe->autoChangeTimer(), 0);
  frames(1);
  EXPECT_EQ(rig->lastCameraMode, CameraMode::FPS);
  // The timer was zeroed in the switching frame, so with the frame above it stands at about 9.92 s
  // here, just short of ten; the next 0.2 s carry it over.
  camera_test::RigTest::seconds(9.9f);
  EXPECT_EQ(rig->cameraMode, CameraMode::FPS);
  camera_test::RigTest::seconds(0.2f);
  EXPECT_EQ(rig->cameraMode, CameraMode::WHEEL);
}

// -- collision shake --------------------------------------------------------------------

TEST_F(SwipeCameraTest, OnlyImpactsOfFiveOrMoreAcrossTheViewShakeIt) {
  struct Case {
    const char* name;
    md::Vec3 v, n;
    bool kicks;
  };
  const md::Vec3 side{1, 0, 0};
  // The test value is the speed across the surface, with the up direction discounted. The scrape
  // moves at over 20 m/s but only 4 of that lies along its normal. The slanted hit has 14.1 along
  // its normal, so the plain normal part would shake the view; the discount for the normal's
  // upward share brings it under five.
  const Case cases[] = {
      {"4.9 head on", {4.9f, 0, 0}, side, false},
      {"5 head on", {5, 0, 0}, side, true},
      {"30 head on", {30, 0, 0}, side, true},
      {"a landing along the up axis", {0, -20, 0}, md::kUp, false},
      {"a fast glancing scrape", {0, -20, 4}, {0, 0, 1}, false},
      {"a slanted hit, up part discounted", {20, 0, 0}, glm::normalize(md::Vec3(1, 1, 0)), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    makeRig({0, 0, 0});  // no target: the rig stays unturned at the origin
    frames(1);
    cam->fieldOfView = 60;
    rig->Collision(hit(c.v, c.n));
    if (!c.kicks) {
      EXPECT_EQ(probe->collisionPos(), md::Vec3(0, 0, 0));
      EXPECT_EQ(probe->index(), 0);
      continue;
    }
    const float speed = glm::length(c.v);
    // At 30 m/s the kick is a full -5 m along x with a roll of -10 degrees, and at 5 m/s it is
    // -0.83 m and -1.67 degrees. The field of view narrows by the speed up to 15: from 60 to 55
    // and to 45.
    expectNear(probe->collisionPos(), -c.v / 30.0f * 5.0f, 1e-5f, "kick");
    EXPECT_LT(md::angleBetween(probe->collisionRot(), md::euler(0, 0, -10 * c.v.x / 30)), 1e-3);
    EXPECT_FLOAT_EQ(probe->index(), 10);  // c x |v'| x 50 is at least 250
    EXPECT_FLOAT_EQ(rig->targetFieldOfView, 60 - std::min(speed, 15.0f));
  }
}

TEST_F(SwipeCameraTest, CollisionsAreIgnoredOutsideTheChaseViewWhileHiddenOrDisabled) {
  struct Case {
    const char* name;
    void (*arrange)(game::SwipeCamera&);
  };
  const Case cases[] = {
      {"hood view", [](game::SwipeCamera& r) { r.cameraMode = CameraMode::FPS; }},
      {"top view", [](game::SwipeCamera& r) { r.cameraMode = CameraMode::TOP; }},
      {"hidden", [](game::SwipeCamera& r) { r.ToggleCamera(false); }},
      {"disabled", [](game::SwipeCamera& r) { r.setEnabled(false); }},
      {"rig's object hidden", [](game::SwipeCamera& r) { r.object().setActive(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    makeRig({0, 0, 0});
    frames(1);
    c.arrange(*rig);
    // Called directly and not through the event, so it is the rig's own check that is tested even
    // where it no longer listens. The same impact gives a full kick in the chase view.
    rig->Collision(hit({30, 0, 0}, {1, 0, 0}));
    EXPECT_EQ(probe->collisionPos(), md::Vec3(0, 0, 0));
    EXPECT_EQ(probe->index(), 0);
  }
  // A collision without contact points has no surface to shake from.
  restart();
  makeRig({0, 0, 0});
  frames(1);
  md::Collision bare;
  bare.relativeVelocity = {30, 0, 0};
  rig->Collision(bare);
  EXPECT_EQ(probe->index(), 0);
  EXPECT_EQ(tw.errors(), 0u);
}

TEST_F(SwipeCameraTest, TheShakeEasesBackTheOffsetEvenWhilePausedTheRotationNot) {
  makeVehicle({0, 0, 0}, 0);
  makeRig().SetTarget(car);
  camera_test::RigTest::seconds(2);
  // The impact runs along the rig's own right axis. That axis is level, so no part of the hit is
  // discounted as upward, and the kick comes out near its full 5 m.
  const md::Vec3 side = rigObject->rotation() * md::kRight;
  rig->Collision(hit(side * 30.0f, side));
  const md::Vec3 kicked = probe->collisionPos();
  EXPECT_GT(glm::length(kicked), 4);
  frames(1);
  EXPECT_GT(glm::length(pivot->localPosition()), 0.5f);  // the pivot follows the kick
  camera_test::RigTest::seconds(1);
  EXPECT_NEAR(probe->index(), 5, 0.1);  // runs down by 5 a second
  camera_test::RigTest::seconds(1.1f);
  EXPECT_LE(probe->index(), 0);
  EXPECT_LT(glm::length(pivot->localPosition()), 1e-3f);

  rig->Collision(hit(side * 30.0f, side));
  const md::Quat rot = probe->collisionRot();
  world->setTimeScale(0);
  // These 150 frames make 2.5 s of frame time but no game time. The offset must ease to zero all
  // the same, while the rotation may not move at all.
  frames(150);
  EXPECT_LT(glm::length(probe->collisionPos()), 1e-3f);
  EXPECT_LT(md::angleBetween(probe->collisionRot(), rot), 1e-4);
}

TEST_F(SwipeCameraTest, TheRigHearsPlayerCollisionsOnlyWhileSwitchedOnAndRemovesOnlyItsOwn) {
  makeRig({0, 0, 0});
  game::SwipeCamera& first = *rig;
  auto& event = world->event<md::OnPlayerCollision>();
  EXPECT_EQ(event.handlerCount(), 1u);
  makeRig({0, 0, 0});
  EXPECT_EQ(event.handlerCount(), 2u);
  first.setEnabled(false);
  EXPECT_EQ(event.handlerCount(), 1u);
  first.setEnabled(true);
  first.object().setActive(false);
  first.object().setActive(true);
  // Hiding the object has to remove the handler just as disabling does. If it did not, showing it
  // again would add a second one and the count would be three.
  EXPECT_EQ(event.handlerCount(), 2u);
}

TEST_F(SwipeCameraTest, ThePlayersCollisionEventShakesEveryRigThatIsSwitchedOn) {
  makeVehicle({0, 0, 0}, 0);
  auto& player = car->add<md::PlayerVehicle>();
  makeRig({0, 0, 0});  // no target: unturned at the origin, so the impact's axes are the world's
  game::SwipeCamera& first = *rig;
  // The next makeRig() points `rig` and `probe` at the second rig, so the first needs a reference
  // and a probe of its own.
  game::SwipeCameraProbe firstProbe(first);
  makeRig({0, 0, 0});
  frames(1);
  rig->setEnabled(false);
  world->event<md::OnPlayerCollision>().raise(player, hit({12, 0, 0}, {1, 0, 0}));
  // 12 / 30 x 5 = 2, against the direction of the impact.
  expectNear(firstProbe.collisionPos(), {-2, 0, 0}, 1e-5f, "switched on: shaken");
  EXPECT_EQ(probe->collisionPos(), md::Vec3(0, 0, 0));  // switched off: deaf
}

// -- target, showing, announcing --------------------------------------------------------

TEST_F(SwipeCameraTest, ATargetWithoutRigidBodyIsRetriedEveryFrameAndNeverPlaced) {
  makeVehicle({0, 0, 0}, 0, {.body = false});
  makeRig({3, 4, 5}).SetTarget(car);
  frames(30);
  expectNear(rigObject->position(), {3, 4, 5}, 0, "unplaced");
  EXPECT_EQ(probe->playerRigid(), nullptr);
  car->add<md::RigidBody>().setUseGravity(false);
  frames(2);
  expectNear(rigObject->position(), chasePose(6, 2), 1e-3f, "placed once a body is there");
}

TEST_F(SwipeCameraTest, TheVehiclesCameraSettingsAreCopiedWhenItIsTaken) {
  makeVehicle({0, 0, 0}, 0);
  auto& config = car->add<md::VehicleCameraConfig>();
  config.chaseDistance = 8;
  config.chaseHeight = 3;
  makeRig().SetTarget(car);
  // Read before any frame has run: the settings are copied inside SetTarget() itself.
  EXPECT_EQ(rig->TPSDistance, 8);
  EXPECT_EQ(rig->TPSHeight, 3);
  camera_test::RigTest::seconds(2);
  expectNear(rigObject->position(), chasePose(8, 3), 1e-3f, "own chase settings");

  // A vehicle without them leaves the values as they were.
  md::SceneObject& plain = world->createObject("Plain");
  plain.add<md::RigidBody>();
  // Seven differs from the 6 of a rig without settings and from the 8 of the first vehicle, so an
  // unchanged 7 proves that nothing was copied or reset. The height stays at the first vehicle's
  // 3.
  rig->TPSDistance = 7;
  rig->SetTarget(&plain);
  EXPECT_EQ(rig->TPSDistance, 7);
  EXPECT_EQ(rig->TPSHeight, 3);
}

TEST_F(SwipeCameraTest, RemovingTheTargetKeepsThePoseTheFixturesAndTheMode) {
  makeVehicle({0, 0, 0}, 0);
  makeRig().SetTarget(car);
  rig->ChangeCamera();
  frames(2);
  ASSERT_EQ(rigObject->parent(), &hood->object());
  const md::Vec3 at = rigObject->position();
  rig->RemoveTarget();
  // The rig leaves the hood mount but keeps its place in the world. Still attached, it would be
  // carried along when the vehicle moves to x = 50 below.
  EXPECT_EQ(rigObject->parent(), nullptr);
  expectNear(rigObject->position(), at, 1e-5f, "kept");
  EXPECT_FALSE(rig->playerCar);
  EXPECT_EQ(probe->playerRigid(), nullptr);
  EXPECT_EQ(probe->hoodCam(), hood);
  EXPECT_EQ(rig->cameraMode, CameraMode::FPS);
  car->setPosition({50, 0, 0});
  frames(5);
  expectNear(rigObject->position(), at, 1e-5f, "no longer following");
}

TEST_F(SwipeCameraTest, AHiddenCameraKeepsFollowingAndAHiddenTargetIsNotFollowed) {
  makeVehicle({0, 0, 0}, 0);
  makeRig().SetTarget(car);
  frames(2);
  rig->ToggleCamera(false);
  frames(1);
  EXPECT_FALSE(cam->object().activeInHierarchy());
  car->setPosition({20, 0, 0});
  frames(1);
  expectNear(rigObject->position(), chasePose(6, 2), 1e-3f, "following while hidden");
  rig->ToggleCamera(true);
  frames(1);
  EXPECT_TRUE(cam->object().activeInHierarchy());

  car->setActive(false);
  // Taken after the vehicle is hidden and before it moves, so any following in the next three
  // frames would show as a difference.
  const md::Vec3 at = rigObject->position();
  car->setPosition({40, 0, 0});
  frames(3);
  expectNear(rigObject->position(), at, 0, "target hidden");
}

class Listener : public md::Component {
 public:
  static void describe(md::TypeBuilder<Listener>&) {}
  std::vector<md::SceneObject*> heard;
};

TEST_F(SwipeCameraTest, EveryEnableAnnouncesTheRigAndResetsItsSmoothingMemory) {
  // The type goes into the registry before restart() makes the new world, which the listener
  // object is then created in.
  tw.registry.add<Listener>("Listener");
  restart();
  md::SceneObject& host = world->createObject("Host");
  auto& listener = host.add<Listener>();
  // Subscribed before the rig is made, because the announcement comes as soon as the rig is
  // switched on, within makeRig().
  world->event<game::OnCameraSpawned>().subscribe(listener, [&](md::SceneObject& o) { listener.heard.push_back(&o); });
  makeRig({1, 2, 3});
  ASSERT_EQ(listener.heard.size(), 1u);
  EXPECT_EQ(listener.heard[0], rigObject);
  expectNear(probe->lastFollowerPosition(), {1, 2, 3}, 0, "follower memory");
  expectNear(probe->lastTargetPosition(), {1, 2, 3}, 0, "target memory");

  rigObject->setActive(false);
  // Moved while hidden, so only the reset on showing can bring (7, 8, 9) into the memory; an old
  // value would make the smoothing start from (1, 2, 3).
  rigObject->setPosition({7, 8, 9});
  rig->orbitX = 12;
  rigObject->setActive(true);
  EXPECT_EQ(listener.heard.size(), 2u);
  expectNear(probe->lastFollowerPosition(), {7, 8, 9}, 0, "follower memory");
  EXPECT_EQ(rig->orbitX, 12);  // every other field keeps its value
}

TEST_F(SwipeCameraTest, TheCameraIsTakenFromBelowTheRigHiddenOrNot) {
  md::World::Batch batch(*world);
  md::SceneObject& r = batch.create("Rig");
  md::SceneObject& p = batch.create("Pivot", &r);
  md::SceneObject& c = batch.create("Camera", &p);
  // Hidden before the commit, so the rig's search for its camera meets an inactive object. A
  // search limited to active ones would leave thisCam empty.
  c.setActive(false);
  md::Camera& camera = c.add<md::Camera>();
  auto& camRig = r.add<game::SwipeCamera>();
  camRig.pivot = &p;
  batch.commit();
  EXPECT_EQ(camRig.thisCam.get(), &camera);
  frames(1);
  EXPECT_TRUE(c.activeInHierarchy());  // shown by the rig, since isRendering is on
}

}  // namespace
