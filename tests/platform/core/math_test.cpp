// The game's rotation conventions: Euler angles applied about z, then x, then y, read back
// in 0..360; clamped Lerp; look rotation with world up.
#include "platform/core/math.h"

#include <gtest/gtest.h>

namespace {

void expectNear(const md::Vec3& got, const md::Vec3& want) {
  EXPECT_NEAR(got.x, want.x, 1e-4);
  EXPECT_NEAR(got.y, want.y, 1e-4);
  EXPECT_NEAR(got.z, want.z, 1e-4);
}

TEST(MathTest, EulerTurnsAboutZThenXThenY) {
  // Yaw 90 turns forward into right; pitch 90 turns forward into down; roll 90 turns right into up.
  expectNear(md::euler(0, 90, 0) * md::kForward, md::kRight);
  expectNear(md::euler(90, 0, 0) * md::kForward, {0, -1, 0});
  expectNear(md::euler(0, 0, 90) * md::kRight, md::kUp);
  // Order: z first, then x, then y.
  const md::Quat q = md::euler(30, 60, 45);
  const md::Quat composed = md::axisAngle(60, md::kUp) * md::axisAngle(30, md::kRight) * md::axisAngle(45, md::kForward);
  EXPECT_LT(md::angleBetween(q, composed), 1e-3);
}

TEST(MathTest, EulerAnglesReadBackInZeroTo360AndRoundTrip) {
  const md::Vec3 cases[] = {{0, 0, 0}, {10, 20, 30}, {-10, -20, -30}, {80, 350, 5}, {0, 270, 0}, {45, 45, 0}};
  for (const md::Vec3& e : cases) {
    const md::Vec3 back = md::eulerAngles(md::euler(e));
    for (float v : {back.x, back.y, back.z}) {
      EXPECT_GE(v, 0.0f);
      EXPECT_LT(v, 360.0f);
    }
    EXPECT_LT(md::angleBetween(md::euler(back), md::euler(e)), 1e-3) << e.x << " " << e.y << " " << e.z;
  }
  expectNear(md::eulerAngles(md::euler(-10, -20, -30)), {350, 340, 330});
  // Looking straight down is a gimbal lock: the rotation still round-trips.
  EXPECT_LT(md::angleBetween(md::euler(md::eulerAngles(md::euler(90, 30, 0))), md::euler(90, 30, 0)), 1e-3);
}

TEST(MathTest, LerpClampsItsFactor) {
  EXPECT_FLOAT_EQ(md::lerp(0.0f, 10.0f, 0.25f), 2.5f);
  EXPECT_FLOAT_EQ(md::lerp(0.0f, 10.0f, 2.0f), 10.0f);
  EXPECT_FLOAT_EQ(md::lerp(0.0f, 10.0f, -1.0f), 0.0f);
  expectNear(md::lerp(md::Vec3(0, 0, 0), md::Vec3(2, 4, 6), 0.5f), {1, 2, 3});
  const md::Quat half = md::lerp(md::identity(), md::euler(0, 90, 0), 0.5f);
  EXPECT_NEAR(md::eulerAngles(half).y, 45, 1e-3);
  EXPECT_NEAR(glm::length(half), 1, 1e-6);
  // The same rotation written with the opposite sign blends without passing through zero.
  const md::Quat q = md::euler(0, 40, 0);
  EXPECT_LT(md::angleBetween(md::lerp(q, -q, 0.5f), q), 1e-3);
}

TEST(MathTest, LookRotationPointsForwardWithWorldUp) {
  const md::Quat q = md::lookRotation({1, 0, 0});
  expectNear(q * md::kForward, md::kRight);
  expectNear(q * md::kUp, md::kUp);
  expectNear(md::lookRotation({0, -1, 0}) * md::kForward, {0, -1, 0});  // straight down still works
}

}  // namespace
