// The chase view's occlusion on real physics: a wall between vehicle and rig pulls the rig
// in front of it; triggers, the vehicle's own parts, masked-out layers and a switched-off
// test leave it where the chase placement put it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "camera_test_support.h"
#include "platform/physics/triangle_mesh_collider.h"

namespace {

using camera_test::expectNear;

class OcclusionTest : public camera_test::RigTest {
 protected:
  bool withPhysics() const override { return true; }

  /// A static box: `size` metres, centred at `at`.
  md::BoxCollider& wall(const std::string& name, md::Vec3 at, md::Vec3 size, bool trigger = false, int32_t layer = 0,
                        md::SceneObject* parent = nullptr) {
    md::World::Batch batch(*world);
    md::SceneObject& o = batch.create(name, parent);
    o.setLocalPosition(at);
    auto& box = o.add<md::BoxCollider>();
    box.size = size;
    box.isTrigger = trigger;
    box.layer = layer;
    batch.commit();
    return box;
  }
  /// A static square of two triangles, 20 m a side, centred at `at` and facing `facing`
  /// (+y: a road; +z: a wall facing a vehicle in front of it).
  void mesh(const std::string& name, md::Vec3 at, md::Vec3 facing) {
    md::World::Batch batch(*world);
    md::SceneObject& o = batch.create(name);
    o.setLocalPosition(at);
    o.setLocalRotation(md::lookRotation(glm::cross(facing, md::kRight), facing));  // local up = facing
    auto& m = o.add<md::TriangleMeshCollider>();
    m.vertices = {{-10, 0, -10}, {-10, 0, 10}, {10, 0, -10}, {10, 0, 10}};
    m.triangles = {{0, 1, 2}, {2, 1, 3}};
    batch.commit();
  }
};

TEST_F(OcclusionTest, TheFirstSolidOccluderOnTheLinePullsTheRigInFront) {
  // The rig hangs at (0, 2, -6) from a vehicle at the origin; the line to it runs up from
  // the vehicle, so a wall face at z = -2.75 meets it at y = 2 x 2.75 / 6.
  const md::Vec3 unoccluded{0, 2, -6};
  const md::Vec3 atNearWall{0, 2 * 2.75f / 6, -2.75f + 0.2f};
  const md::Vec3 atFarWall{0, 2 * 4.75f / 6, -4.75f + 0.2f};
  const md::Vec3 slab{10, 10, 0.5f};
  struct Case {
    const char* name;
    std::function<void()> arrange;
    md::Vec3 want;
  };
  const Case cases[] = {
      {"nothing in the way", [] {}, unoccluded},
      {"a wall", [&] { wall("Wall", {0, 0, -3}, slab); }, atNearWall},
      {"a trigger", [&] { wall("Zone", {0, 0, -3}, slab, true); }, unoccluded},
      {"a wall behind a trigger",
       [&] {
         wall("Zone", {0, 0, -3}, slab, true);
         wall("Wall", {0, 0, -5}, slab);
       },
       atFarWall},
      {"a road whose surface is just above the vehicle's root", [&] { mesh("Road", {0, 0.1f, 0}, md::kUp); },
       unoccluded},
      {"a wall mesh facing the vehicle", [&] { mesh("Facade", {0, 0, -2.75f}, md::kForward); }, atNearWall},
      {"a part of the vehicle",
       [&] { wall("Spoiler", {0, 0.5f, -3}, {1, 1, 0.5f}, false, 0, car); }, unoccluded},
      {"a wall on a layer the mask leaves out",
       [&] {
         wall("Glass", {0, 0, -3}, slab, false, 5);
         rig->occlusionLayerMask = ~(1 << 5);
       },
       unoccluded},
      {"a wall with occlusion off",
       [&] {
         wall("Wall", {0, 0, -3}, slab);
         rig->useOcclusion = false;
       },
       unoccluded},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    makeVehicle({0, 0, 0}, 0, {.collider = true});
    makeRig().SetTarget(car);
    c.arrange();
    frames(3);
    // Measured from the vehicle, which a road through its box lifts a little.
    expectNear(rigObject->position() - car->position(), c.want, 1e-3f, c.name);
    // The smoothing memory keeps the unoccluded place.
    expectNear(probe->lastFollowerPosition() - car->position(), unoccluded, 1e-3f, "memory");
  }
}

TEST_F(OcclusionTest, AWallThatGoesAwayLetsTheRigBackAtOnce) {
  makeVehicle({0, 0, 0}, 0, {.collider = true});
  makeRig().SetTarget(car);
  md::BoxCollider& w = wall("Wall", {0, 0, -3}, {10, 10, 0.5f});
  frames(2);
  EXPECT_GT(rigObject->position().z, -3);
  w.object().setActive(false);
  frames(1);
  expectNear(rigObject->position(), {0, 2, -6}, 1e-3f, "free again");
}

}  // namespace
