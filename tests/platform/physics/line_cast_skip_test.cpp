// Line casts that see through what the caller names (the camera rig: triggers and its own
// vehicle): the nearest collider not skipped is the answer, however many lie before it.
#include <gtest/gtest.h>

#include "physics_test_support.h"

namespace {

using physics_test::box;

class LineCastSkipTest : public physics_test::PhysicsTest {};

TEST_F(LineCastSkipTest, TheNearestColliderNotSkippedIsHit) {
  md::SceneObject& car = make("Car", {0, 0, 0}, box({2, 1, 4}), nullptr, true);
  make("Spoiler", {0, 0, -3}, box({2, 1, 1}), &car);
  make("Zone", {0, 0, -6}, box({6, 6, 1}, true));
  make("Wall", {0, 0, -9}, box({6, 6, 1}));
  const auto skipCarAndTriggers = [&car](const md::Collider& c, bool isTrigger) {
    return isTrigger || c.object().isDescendantOf(car);
  };
  struct Case {
    const char* name;
    md::PhysicsWorld::CastSkip skip;
    const char* hit;
    float z;
  };
  const Case cases[] = {
      {"nothing skipped: the first face met", nullptr, "Spoiler", -2.5f},
      {"the car and triggers skipped", skipCarAndTriggers, "Wall", -8.5f},
      {"triggers only", [](const md::Collider&, bool t) { return t; }, "Spoiler", -2.5f},
      {"everything skipped", [](const md::Collider&, bool) { return true; }, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // From inside the car to a point behind the wall.
    const auto hit = physics->lineCast({0, 0, 1}, {0, 0, -12}, md::PhysicsWorld::kAllLayers, c.skip);
    if (!c.hit) {
      EXPECT_FALSE(hit);
      continue;
    }
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->object().name(), c.hit);
    EXPECT_NEAR(hit->point.z, c.z, 1e-3);
    EXPECT_NEAR(hit->normal.z, 1, 1e-3);
  }
}

}  // namespace
