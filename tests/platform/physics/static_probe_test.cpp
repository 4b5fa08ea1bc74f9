// Questions about still scenery on objects that are not live: casts and held points.
#include "platform/physics/static_probe.h"

#include <gtest/gtest.h>

#include "platform/physics/box_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/sphere_collider.h"
#include "support/test_world.h"

namespace {

// Questions a probe filled by hand with colliders whose objects never go live, since the batch is
// not committed. Each test places shapes, sets their dimensions and then adds them to the probe or
// asks for their bounds. The answers must follow from the objects' poses alone.
class StaticProbeTest : public ::testing::Test {
 protected:
  // Objects in a batch that is never committed, as a scene check builds them.
  template <class C>
  C& shape(const std::string& name, md::Vec3 at, md::Vec3 eulerDegrees = {0, 0, 0}) {
    md::SceneObject& o = batch.create(name);
    o.setLocalPosition(at);
    o.setLocalRotation(md::euler(eulerDegrees));
    return o.add<C>();
  }
  // The order of these members matters: the batch needs the world, which needs the test world, and
  // the probe, declared last, is destroyed before the colliders it was given.
  mdtest::TestWorld t;
  md::World& world = t.make();
  md::World::Batch batch{world};
  md::StaticProbe probe;
};

TEST_F(StaticProbeTest, CastsMeetTheNearestShapeWhereItsObjectStands) {
  auto& floor = shape<md::BoxCollider>("Floor", {0, -0.5f, 0});
  floor.size = {100, 1, 100};
  auto& roof = shape<md::BoxCollider>("Roof", {0, 5, 0});
  roof.size = {4, 1, 4};
  probe.add(floor);
  probe.add(roof);
  EXPECT_EQ(probe.size(), 2);

  auto hit = probe.cast({0, 10, 0}, {0, -10, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, &roof);
  EXPECT_NEAR(hit->point.y, 5.5f, 0.05f);
  // At x = 3 the cast passes the roof, which ends at 2, and reaches the floor. At x = 60 it also
  // misses the floor, which ends at 50.
  hit = probe.cast({3, 10, 0}, {3, -10, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, &floor);
  EXPECT_NEAR(hit->point.y, 0, 0.05f);
  EXPECT_FALSE(probe.cast({60, 10, 0}, {60, -10, 0}));
}

TEST_F(StaticProbeTest, HeldPointsFollowRotationCentreAndShape) {
  // A wall 10 long along x, turned 90 degrees: it now runs along z.
  auto& wall = shape<md::BoxCollider>("Wall", {20, 0, 0}, {0, 90, 0});
  wall.size = {10, 4, 1};
  auto& ball = shape<md::SphereCollider>("Ball", {0, 0, 0});
  ball.radius = 2;
  ball.center = {0, 0, 30};
  auto& hull = shape<md::MeshCollider>("Rock", {-20, 0, 0});
  probe.add(wall);
  probe.add(ball);
  probe.add(hull);

  EXPECT_EQ(probe.containing({20, 0, 4}), &wall);
  // This point would lie inside the unturned wall, which would span x from 15 to 25.
  EXPECT_EQ(probe.containing({24, 0, 0}), nullptr);
  EXPECT_EQ(probe.containing({0, 0, 31}), &ball);
  // The ball's object stands here, but its centre is offset by 30 along z, so the point is
  // outside.
  EXPECT_EQ(probe.containing({0, 0, 0}), nullptr);
  EXPECT_EQ(probe.containing({-20.2f, 0.3f, 0.1f}), &hull);
  EXPECT_EQ(probe.containing({-20, 0.7f, 0}), nullptr);
}

TEST_F(StaticProbeTest, BoundsAreTheTurnedShapesBox) {
  auto& wall = shape<md::BoxCollider>("Wall", {20, 2, 0}, {0, 90, 0});
  wall.size = {10, 4, 1};
  const md::Bounds b = md::worldBounds(wall);
  // The turn swaps the extents: x now spans 1 around 20, and z spans 10 around 0.
  EXPECT_NEAR(b.min.x, 19.5f, 0.1f);
  EXPECT_NEAR(b.max.x, 20.5f, 0.1f);
  EXPECT_NEAR(b.min.z, -5, 0.1f);
  EXPECT_NEAR(b.min.y, 0, 0.1f);
}

}  // namespace
