// Line casts against a large box (a ground of hundreds of metres) land on its surface to
// the millimetre, wherever on it they come down.
#include <gtest/gtest.h>

#include "physics_test_support.h"

namespace {

using namespace physics_test;

class LargeBoxCastTest : public PhysicsTest {};

TEST_F(LargeBoxCastTest, HitsTheTopWhereverItLands) {
  make("Ground", {0, -0.5f, 0}, box({1000, 1, 1000}));
  for (float x : {0.0f, 1.3f, -47.9f, 250.5f}) {
    for (float z : {0.0f, 7.7f, -333.3f}) {
      const auto hit = physics->lineCast({x, 0.65f, z}, {x, -0.1f, z}, md::PhysicsWorld::kAllLayers);
      ASSERT_TRUE(hit) << x << " " << z;
      EXPECT_NEAR(hit->point.y, 0.0f, 1e-3f) << x << " " << z;
    }
  }
}

}  // namespace
