// The vehicle's rays and the layer-pair table: a ray sees only the layers its vehicle's own
// body meets, judged collider by collider where a body holds several layers, so the wheels
// never stand on what the chassis passes through.
#include "platform/vehicle/vehicle_ray.h"

#include <gtest/gtest.h>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "platform/physics/box_collider.h"
#include "platform/vehicle/vehicle_input.h"
#include "vehicle_test_support.h"

namespace {

using namespace vehicle_test;

constexpr int kSlabLayer = 5;

// A thin static slab under the car's wheels, 0.3 m above the ground, on layer 5.
md::SceneObject& addSlab(VehicleWorld& w) {
  md::World::Batch batch(*w.world);
  md::SceneObject& slab = batch.create("Slab");
  slab.setLocalPosition({0, 0.25f, 0});
  auto& box = slab.add<md::BoxCollider>();
  box.size = {10, 0.1f, 10};
  box.layer = kSlabLayer;
  batch.commit();
  return slab;
}

TEST(VehicleRayTest, WheelsAndTheResetStandOnlyOnLayersTheCarMeets) {
  struct Case {
    const char* name;
    bool meets;
    float restingY;  // the car's origin once settled: on the slab, or through it on the ground
    float resetY;
  };
  const Case cases[] = {{"slab met", true, 0.22f, 0.35f}, {"slab not met", false, -0.08f, 0.05f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VehicleWorld w;
    w.open(kFlat);
    md::SceneObject& car = w.object("Car");
    car.get<md::VehicleInput>()->setEnabled(false);
    w.physics->setLayersMeet(0, kSlabLayer, c.meets);
    addSlab(w);
    w.run(1.0f);
    EXPECT_EQ(w.vehicle("Car").wheelsOnGround(), 4);
    EXPECT_NEAR(car.position().y, c.restingY, 0.03f);
    w.vehicle("Car").ResetUpright();
    EXPECT_NEAR(car.position().y, c.resetY, 0.01f);
  }
}

TEST(VehicleRayTest, ABodyOfSeveralLayersIsJudgedColliderByCollider) {
  VehicleWorld w;
  w.open(kFlat);
  w.object("Car").setActive(false);
  w.physics->setLayersMeet(0, kSlabLayer, false);
  // One kinematic body, two plates above each other: the upper one on layer 5.
  md::World::Batch batch(*w.world);
  md::SceneObject& shelf = batch.create("Shelf");
  shelf.setLocalPosition({0, 2, 0});
  shelf.add<md::RigidBody>().isKinematic = true;
  md::SceneObject& upper = batch.create("Upper", &shelf);
  upper.setLocalPosition({0, 1, 0});
  auto& top = upper.add<md::BoxCollider>();
  top.size = {4, 0.2f, 4};
  top.layer = kSlabLayer;
  md::SceneObject& lower = batch.create("Lower", &shelf);
  lower.add<md::BoxCollider>().size = {4, 0.2f, 4};
  batch.commit();
  w.run(0.1f);

  struct Case {
    const char* name;
    uint32_t layers;
    float hitY;
  };
  const Case cases[] = {
      {"every layer", md::PhysicsWorld::kAllLayers, 3.1f},
      {"layer 0's mask", w.physics->layerMask(0), 2.1f},
      {"layer 5 alone", 1u << kSlabLayer, 3.1f},
      {"a layer nothing is on", 1u << 7, -1},
  };
  const std::vector<const btCollisionObject*> skip;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    md::VehicleRayHit hit;
    // Down from high above to the middle of the lower plate: the ground is out of reach.
    const bool met = md::castVehicleRay(*w.physics, skip, c.layers, btVector3(0.3f, 10, 0.2f), btVector3(0.3f, 2, 0.2f), hit);
    EXPECT_EQ(met, c.hitY > 0);
    if (met) {
      EXPECT_NEAR(hit.point.y(), c.hitY, 0.01f);
    }
  }
}

}  // namespace

namespace {

// Our exact box test against Bullet's own exact cast (GJK), on boxes from a kerb to a ground
// of a few hundred metres, at any pose, and segments from anywhere: the same boxes met, at
// the same place within a millimetre of the surface, through the same face, ours exactly on
// it. Bullet rounds a box's edges by its collision margin, so segments that meet it within
// the margin of an edge are judged on the place only; where Bullet misses a box (a few large
// ones), ours must be seen to enter it. A segment that starts inside a box meets nothing with
// ours.
TEST(VehicleRayTest, TheBoxTestMeetsBoxesWhereBulletsExactCastDoes) {
  std::mt19937 random(24);
  auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
  int met = 0, inside = 0, bulletMissed = 0;
  for (int i = 0; i < 3000; ++i) {
    const float scale = i % 3 == 0 ? 150.0f : i % 3 == 1 ? 3.0f : 0.3f;
    const btVector3 half(uniform(0.05f, 1) * scale, uniform(0.05f, 1) * scale, uniform(0.05f, 1) * scale);
    btBoxShape box(half);
    box.setMargin(std::min({btScalar(0.04), half.x() * 0.5f, half.y() * 0.5f, half.z() * 0.5f}));
    btTransform pose(btQuaternion(btVector3(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)).normalized(), uniform(0, 6.3f)),
                     btVector3(uniform(-5, 5), uniform(-5, 5), uniform(-5, 5)));
    btCollisionObject object;
    object.setCollisionShape(&box);
    object.setWorldTransform(pose);
    const float reach = scale * 3;
    const btVector3 from = pose(btVector3(uniform(-1.5f, 1.5f), uniform(-1.5f, 1.5f), uniform(-1.5f, 1.5f)) * half * 1.5f);
    const btVector3 to = pose(btVector3(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)) * half) +
                         btVector3(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)) * reach * 0.1f;
    btCollisionWorld::ClosestRayResultCallback bullet(from, to);
    bullet.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    btTransform a = btTransform::getIdentity(), b = btTransform::getIdentity();
    a.setOrigin(from);
    b.setOrigin(to);
    btCollisionWorld::rayTestSingle(a, b, &object, &box, pose, bullet);
    btScalar fraction = 1;
    btVector3 normal;
    const bool meets = md::rayEntersBox(pose, box.getHalfExtentsWithMargin(), from, to, fraction, normal);
    const btVector3 local = pose.invXform(from);
    const bool starts = std::abs(local.x()) < half.x() && std::abs(local.y()) < half.y() && std::abs(local.z()) < half.z();
    if (starts) {
      // Ours meets nothing from inside; Bullet's cast from inside a box is no reference
      // (near the surface it counts as touching at once; deeper, it may or may not).
      ++inside;
      EXPECT_FALSE(meets) << "case " << i;
      continue;
    }
    // How near an edge Bullet's hit lies: the second-largest distance inside a face.
    const btVector3 at = pose.invXform(bullet.hasHit() ? bullet.m_hitPointWorld : from + (to - from) * fraction);
    int nearFaces = 0;
    for (int k = 0; k < 3; ++k)
      if (half[k] - std::abs(at[k]) < box.getMargin() * 1.5f) ++nearFaces;
    const bool edge = nearFaces >= 2;
    SCOPED_TRACE(testing::Message() << "case " << i << (starts ? " (starting inside)" : ""));
    // How far a point lies off the box's surface (negative: inside).
    auto off = [&](const btVector3& p) {
      const btVector3 l = pose.invXform(p);
      return std::max({std::abs(l.x()) - half.x(), std::abs(l.y()) - half.y(), std::abs(l.z()) - half.z()});
    };
    const btVector3 along = (to - from) / (to - from).length();
    if (meets && !bullet.hasHit() && !edge) {
      // Bullet's cast does miss a large box now and then; ours must truly enter it there.
      ++bulletMissed;
      EXPECT_LT(std::abs(off(from + (to - from) * fraction)), 1e-4f);
      EXPECT_LT(off(from + (to - from) * fraction + along * 0.01f), 1e-4f);
      continue;
    }
    if (!edge) {
      ASSERT_EQ(meets, bullet.hasHit());
    }
    if (!meets || !bullet.hasHit()) continue;
    ++met;
    const btVector3 ours = from + (to - from) * fraction;
    // Ours is on the surface (to float precision at this size) and the segment is outside
    // before it; Bullet's own is within a millimetre of the surface, through the same face
    // (a segment that grazes a face may meet it centimetres apart along the segment, as
    // Bullet's cast stops within its tolerance).
    EXPECT_LT(std::abs(off(ours)), 1e-4f);
    EXPECT_GE(off(from + (to - from) * (fraction * 0.5f)), -1e-5f);
    if (!edge) {
      EXPECT_LT(std::abs(off(bullet.m_hitPointWorld)), 0.001f);
      EXPECT_GT(normal.dot(bullet.m_hitNormalWorld.normalized()), 0.999);
    } else {
      EXPECT_LT(std::abs(off(bullet.m_hitPointWorld)), box.getMargin());
    }
  }
  EXPECT_GT(met, 600);  // the cases do meet boxes, and start inside them
  EXPECT_GT(inside, 200);
  EXPECT_LT(bulletMissed, 10);
}

}  // namespace

namespace {

// The wheels' caster looks at the world once for the bounds it is given: a ray within them
// meets what a ray through the whole world meets (the car's own body seen past), one that
// leaves them walks the world itself, and after `release` every ray does.
TEST(VehicleRayTest, TheWheelsCasterMeetsWithinItsBoundsWhatTheWorldWouldGive) {
  VehicleWorld w;
  w.open(kFlat);
  w.run(0.5f);
  md::SceneObject& car = w.object("Car");
  md::OwnBodies own;
  own.of(*w.physics, car, true);
  md::VehicleRaycaster caster(*w.physics, own);
  const btVector3 at(car.position().x, car.position().y, car.position().z);
  struct Case {
    const char* name;
    btVector3 from, to;
  };
  const Case cases[] = {
      {"down through the car to the ground", at + btVector3(0.5f, 2, 0.5f), at + btVector3(0.5f, -1, 0.5f)},
      {"beside the car to the ground", at + btVector3(3, 1, 0), at + btVector3(3, -1, 0)},
      {"into the air", at + btVector3(0, 3, 0), at + btVector3(0, 6, 0)},
  };
  for (bool inside : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << (inside ? ", gathered" : ", outside the bounds"));
      const btVector3 lo = inside ? at - btVector3(5, 5, 5) : at + btVector3(100, 100, 100);
      caster.gather(lo, lo + btVector3(10, 10, 10));
      btVehicleRaycaster::btVehicleRaycasterResult got;
      const void* met = caster.castRay(c.from, c.to, got);
      md::VehicleRayHit hit;
      const bool expected = md::castVehicleRay(*w.physics, own.bodies(), own.layers(), c.from, c.to, hit);
      ASSERT_EQ(met != nullptr, expected);
      if (!expected) continue;
      EXPECT_EQ(met, hit.object);
      EXPECT_NEAR(got.m_distFraction, hit.fraction, 1e-6);
      EXPECT_NEAR(got.m_hitPointInWorld.y(), 0, 0.001);  // the ground's top, not the car's roof
    }
  }
  caster.release();
  btVehicleRaycaster::btVehicleRaycasterResult got;
  EXPECT_NE(caster.castRay(at + btVector3(3, 1, 0), at + btVector3(3, -1, 0), got), nullptr);
}

}  // namespace
