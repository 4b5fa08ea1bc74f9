// The vehicle's rays and the layer-pair table: a ray sees only the layers its vehicle's own
// body meets, judged collider by collider where a body holds several layers, so the wheels
// never stand on what the chassis passes through.
#include "platform/vehicle/vehicle_ray.h"

#include <gtest/gtest.h>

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
