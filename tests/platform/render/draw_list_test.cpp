// What a frame draws: one batch per mesh however many objects and materials use it, a
// painted material's colour on every instance, rigid bodies between their last two physics
// poses with what rides on them carried along, and hidden objects left out.
#include "platform/render/draw_list.h"

#include <gtest/gtest.h>

#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/smooth_follow.h"
#include "support/test_world.h"

namespace {

class DrawListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tw.make();
    tw.world->setPhysics(std::make_unique<md::PhysicsWorld>(*tw.world));
  }
  md::MeshRenderer& mesh(const std::string& name, const std::string& shape, md::SceneObject* parent = nullptr) {
    auto& m = tw.world->createObject(name, parent).add<md::MeshRenderer>();
    m.shape = shape;
    return m;
  }
  mdtest::TestWorld tw;
  md::DrawList draws;
};

TEST_F(DrawListTest, OneBatchPerMeshWithEachInstanceInItsMaterialsColour) {
  md::Material& red = tw.world->material("Red", {1, 0, 0, 1});
  md::Material& gold = tw.world->material("Gold", {1, 0.8f, 0, 1});
  for (int i = 0; i < 30; ++i) mesh("Coin" + std::to_string(i), "cylinder").material = &gold;
  mesh("Body", "box").material = &red;
  mesh("Cabin", "box").material = &red;
  mesh("Sign", "box");
  mesh("Hidden", "sphere").object().setActive(false);
  draws.gather(*tw.world, 0);
  ASSERT_EQ(draws.batches().size(), 2u);
  EXPECT_EQ(draws.batches()[0].mesh, "cylinder");
  EXPECT_EQ(draws.batches()[0].instances.size(), 30u);
  EXPECT_EQ(draws.batches()[1].instances.size(), 3u);
  EXPECT_EQ(draws.instanceCount(), 33u);
  // A paint job changes the shared material, and the next frame draws it.
  red.color = {0, 0, 1, 1};
  draws.gather(*tw.world, 0);
  EXPECT_EQ(draws.batches()[1].instances[0].shownColor(), (md::Color{0, 0, 1, 1}));
  EXPECT_EQ(draws.batches()[1].instances[2].shownColor(), md::Color{}) << "no material: white";
}

TEST_F(DrawListTest, ARigidBodyIsDrawnBetweenItsLastTwoStepsWithItsPartsCarried) {
  md::SceneObject& car = tw.world->createObject("Car");
  car.add<md::BoxCollider>();
  auto& body = car.add<md::RigidBody>();
  body.setUseGravity(false);
  body.setVelocity({10, 0, 0});
  md::MeshRenderer& wheel = mesh("Wheel", "cylinder", &car);
  wheel.object().setLocalPosition({0, 0, 2});
  tw.frames(3, md::PhysicsWorld::kFixedStep);  // whole steps: one each

  const md::Vec3 now = car.position(), before = body.previousPosition();
  ASSERT_GT(now.x - before.x, 0.1f);
  for (float t : {0.0f, 0.25f, 1.0f}) {
    SCOPED_TRACE(t);
    std::unordered_map<const md::SceneObject*, md::DrawnPose> cache;
    EXPECT_NEAR(md::drawnPose(car, t, cache).position.x, before.x + (now.x - before.x) * t, 1e-4);
    draws.gather(*tw.world, t);
    const md::Vec3 drawn(draws.batches()[0].instances[0].transform[3]);
    EXPECT_NEAR(drawn.x, before.x + (now.x - before.x) * t, 1e-4);
    EXPECT_NEAR(drawn.z, now.z + 2, 1e-4) << "the wheel rides along";
  }
}

TEST_F(DrawListTest, AChaseRigsViewIsCarriedWithTheDrawnVehicleAndOtherViewsAreNot) {
  md::SceneObject& car = tw.world->createObject("Car");
  car.setTag("Player");
  car.add<md::BoxCollider>();
  auto& body = car.add<md::RigidBody>();
  body.setUseGravity(false);
  body.setVelocity({10, 0, 0});
  md::SceneObject& rig = tw.world->createObject("Rig");
  rig.setPosition({-6, 2, 0});
  md::SceneObject& eye = tw.world->createObject("Eye", &rig);
  auto& chase = eye.add<md::Camera>();
  auto& roadside = tw.world->createObject("Roadside").add<md::Camera>();
  tw.frames(3, md::PhysicsWorld::kFixedStep);
  const float behind = car.position().x - body.previousPosition().x;
  ASSERT_GT(behind, 0.1f);
  std::unordered_map<const md::SceneObject*, md::DrawnPose> cache;
  EXPECT_NEAR(md::viewPose(chase, 0.25f, cache).position.x, -6, 1e-5) << "a plain camera stands where it is";
  rig.add<md::SmoothFollow>().tag = "Player";
  cache.clear();
  EXPECT_NEAR(md::viewPose(chase, 0.25f, cache).position.x, -6 - 0.75f * behind, 1e-4);
  EXPECT_NEAR(md::viewPose(roadside, 0.25f, cache).position.x, 0, 1e-5);
  cache.clear();  // the cache holds one frame's poses
  EXPECT_NEAR(md::viewPose(chase, 1, cache).position.x, -6, 1e-4) << "at a whole step the rig is where it stands";
}

TEST_F(DrawListTest, SizeAndOffsetShapeTheInstance) {
  md::MeshRenderer& m = mesh("Plank", "box");
  m.size = {4, 0.5f, 2};
  m.center = {0, 1, 0};
  m.object().setLocalPosition({10, 0, 0});
  draws.gather(*tw.world, 0);
  const md::DrawInstance& inst = draws.batches()[0].instances[0];
  EXPECT_EQ(inst.size, md::Vec3(4, 0.5f, 2));
  EXPECT_EQ(inst.center, md::Vec3(10, 1, 0));
  EXPECT_NEAR(inst.radius, 0.5f * glm::length(md::Vec3(4, 0.5f, 2)), 1e-5);
}

TEST_F(DrawListTest, TheScenesSunlightAndSkyAreUsedAndDefaultsStandInWithoutThem) {
  draws.gather(*tw.world, 0);
  EXPECT_LT(draws.lightDirection().y, 0) << "the default sun shines down";
  md::SceneObject& sun = tw.world->createObject("Sun");
  sun.setLocalRotation(md::euler(90, 0, 0));
  sun.add<md::DirectionalLight>().light.intensity = 0.5f;
  sun.add<md::Sky>().look.fogEnd = 99;
  draws.gather(*tw.world, 0);
  EXPECT_NEAR(draws.lightDirection().y, -1, 1e-5);
  EXPECT_FLOAT_EQ(draws.light().intensity, 0.5f);
  EXPECT_FLOAT_EQ(draws.sky().fogEnd, 99);
}

}  // namespace
