// Line casts that see through what the caller names (the camera rig: triggers, its own
// vehicle, and mesh surfaces from behind): the nearest collider not seen through is the
// answer, however many lie before it.
#include <gtest/gtest.h>

#include "physics_test_support.h"
#include "platform/physics/triangle_mesh_collider.h"

namespace {

using physics_test::box;
using Filter = md::PhysicsWorld::CastFilter;

class LineCastFilterTest : public physics_test::PhysicsTest {};

TEST_F(LineCastFilterTest, TheNearestColliderNotSeenThroughIsHit) {
  md::SceneObject& car = make("Car", {0, 0, 0}, box({2, 1, 4}), nullptr, true);
  make("Spoiler", {0, 0, -3}, box({2, 1, 1}), &car);
  make("Zone", {0, 0, -6}, box({6, 6, 1}, true));
  make("Wall", {0, 0, -9}, box({6, 6, 1}));
  const auto carAndTriggers = [&car](const md::Collider& c, bool isTrigger) {
    return isTrigger || c.object().isDescendantOf(car);
  };
  struct Case {
    const char* name;
    Filter filter;
    const char* hit;
    float z;
  };
  const Case cases[] = {
      {"nothing seen through: the first face met", {}, "Spoiler", -2.5f},
      {"the car and triggers seen through", {carAndTriggers}, "Wall", -8.5f},
      {"triggers only", {[](const md::Collider&, bool t) { return t; }}, "Spoiler", -2.5f},
      {"everything seen through", {[](const md::Collider&, bool) { return true; }}, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // From inside the car (whose own box a cast from inside does not meet) to behind the wall.
    const auto hit = physics->lineCast({0, 0, 1}, {0, 0, -12}, md::PhysicsWorld::kAllLayers, c.filter);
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

TEST_F(LineCastFilterTest, AMeshSeenFromBehindCountsOnlyWhenBothSidesDo) {
  md::World::Batch batch(*world);
  md::SceneObject& road = batch.create("Road");
  auto& mesh = road.add<md::TriangleMeshCollider>();
  mesh.vertices = {{-5, 0, -5}, {-5, 0, 5}, {5, 0, -5}, {5, 0, 5}};
  mesh.triangles = {{0, 1, 2}, {2, 1, 3}};  // facing up
  batch.commit();
  Filter oneSided;
  oneSided.frontFacesOnly = true;
  // From under the road up to above it, and from above down.
  EXPECT_TRUE(physics->lineCast({0, -0.1f, 0}, {0, 2, -3}, md::PhysicsWorld::kAllLayers));
  EXPECT_FALSE(physics->lineCast({0, -0.1f, 0}, {0, 2, -3}, md::PhysicsWorld::kAllLayers, oneSided));
  const auto fromAbove = physics->lineCast({0, 2, 0}, {0, -2, 0}, md::PhysicsWorld::kAllLayers, oneSided);
  ASSERT_TRUE(fromAbove);
  EXPECT_NEAR(fromAbove->point.y, 0, 1e-4);
  EXPECT_NEAR(fromAbove->normal.y, 1, 1e-4);
}

}  // namespace
