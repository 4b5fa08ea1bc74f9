// What a frame draws: one batch per mesh however many objects and materials use it, a
// painted material's colour on every instance, rigid bodies between their last two physics
// poses with what rides on them carried along, and hidden objects left out. The list reads
// again only what the world's change notice names and what rides a moving body, and a cull
// finds each instance where it is now: moved, moved in, switched off, removed, unloaded.
#include "platform/render/draw_list.h"

#include <glm/gtc/matrix_transform.hpp>

#include <gtest/gtest.h>

#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/smooth_follow.h"
#include "support/test_world.h"

#include <algorithm>
#include <functional>
#include <map>

namespace {

// Builds small scenes in a test world, has one DrawList gather them, and checks the resulting
// batches, instances and counters. The list keeps what it read between gathers, so several tests
// change the world, gather again and check how much was read anew. Whether an instance is in view
// is asked through seen(), which culls the gathered list and turns instances back into names with
// the objects registered by named(). A change to the world therefore needs a gather before seen()
// is called, and an object that is removed has to leave byName first.
class DrawListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tw.make();
    // Rigid bodies move only if the world has physics to step them, and the world has to exist
    // before it can be given any.
    tw.world->setPhysics(std::make_unique<md::PhysicsWorld>(*tw.world));
  }
  md::MeshRenderer& mesh(const std::string& name, const std::string& shape, md::SceneObject* parent = nullptr) {
    auto& m = tw.world->createObject(name, parent).add<md::MeshRenderer>();
    m.shape = shape;
    return m;
  }
  // The names of the objects whose instances `frustum` meets, sorted.
  std::vector<std::string> seen(const md::Frustum& frustum, md::DrawSet set = md::DrawSet::kAll) {
    std::vector<md::SeenInstance> found;
    draws.cull(frustum, set, false, found);
    std::vector<std::string> names;
    // An instance carries no name, so it is matched by exact position: column 3 of its transform
    // against the object's position. Two named objects on the same spot would both be listed for
    // each instance there, so keep positions apart in tests that call this.
    for (const md::SeenInstance& s : found)
      for (const auto& [name, o] : byName)
        if (md::Vec3(s.instance->transform[3]) == o->position()) names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
  }
  md::MeshRenderer& named(const std::string& name, const md::Vec3& at, md::SceneObject* parent = nullptr) {
    md::MeshRenderer& m = mesh(name, "box", parent);
    // Set after the object has its parent, so `at` is a world position and not an offset from the
    // parent.
    m.object().setPosition(at);
    byName[name] = &m.object();
    return m;
  }
  using Names = std::vector<std::string>;
  // Looks along -z from the origin: x and y within 10 m, z within 100 m either side.
  const md::Frustum view = md::Frustum::of(glm::ortho(-10.0f, 10.0f, -10.0f, 10.0f, -100.0f, 100.0f));
  // Plain pointers that own nothing. seen() follows every one of them, so an entry must go before
  // its object does.
  std::map<std::string, md::SceneObject*> byName;
  mdtest::TestWorld tw;
  // Declared after tw and so destroyed before it: the list never outlives the world it has read.
  md::DrawList draws;
};

TEST_F(DrawListTest, OneBatchPerMeshWithEachInstanceInItsMaterialsColour) {
  md::Material& red = tw.world->material("Red", {1, 0, 0, 1});
  md::Material& gold = tw.world->material("Gold", {1, 0.8f, 0, 1});
  // The coins are created before any box, and the checks below expect the cylinder batch first.
  for (int i = 0; i < 30; ++i) mesh("Coin" + std::to_string(i), "cylinder").material = &gold;
  mesh("Body", "box").material = &red;
  mesh("Cabin", "box").material = &red;
  mesh("Sign", "box");
  // The only sphere in the scene, so gathering it by mistake would show as a third batch.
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
  // The colour was written straight into the material and no object was touched, so it has to
  // reach the instance without a change notice. Instance 0 is Body, in red's material; instance 2
  // is Sign, which has none.
  EXPECT_EQ(draws.batches()[1].instances[0].shownColor(), (md::Color{0, 0, 1, 1}));
  EXPECT_EQ(draws.batches()[1].instances[2].shownColor(), md::Color{}) << "no material: white";
}

TEST_F(DrawListTest, ARigidBodyIsDrawnBetweenItsLastTwoStepsWithItsPartsCarried) {
  md::SceneObject& car = tw.world->createObject("Car");
  car.add<md::BoxCollider>();
  auto& body = car.add<md::RigidBody>();
  // Without gravity the speed stays along x, so the distance between two poses shows on that axis
  // alone.
  body.setUseGravity(false);
  body.setVelocity({10, 0, 0});
  md::MeshRenderer& wheel = mesh("Wheel", "cylinder", &car);
  wheel.object().setLocalPosition({0, 0, 2});
  tw.frames(3, md::PhysicsWorld::kFixedStep);  // whole steps: one each

  const md::Vec3 now = car.position(), before = body.previousPosition();
  // With no distance between the two poses every fraction would give the same place, and the
  // checks below would prove nothing.
  ASSERT_GT(now.x - before.x, 0.1f);
  for (float t : {0.0f, 0.25f, 1.0f}) {
    SCOPED_TRACE(t);
    // Poses in the cache belong to one fraction t, so each round starts with an empty one.
    std::unordered_map<const md::SceneObject*, md::DrawnPose> cache;
    // The drawn place runs from the older pose at t = 0 to the newer at t = 1. If the poses were
    // 0.2 m apart, t = 0.25 would draw the car 0.05 m past the older one.
    EXPECT_NEAR(md::drawnPose(car, t, cache).position.x, before.x + (now.x - before.x) * t, 1e-4);
    draws.gather(*tw.world, t);
    // The car has no mesh of its own, so the first instance of the first batch is the wheel.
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
  // The distance covered in the last step. At t = 0.25 the car is drawn three quarters of it
  // behind where it stands, and the chase view has to shift back by the same amount.
  const float behind = car.position().x - body.previousPosition().x;
  ASSERT_GT(behind, 0.1f);
  std::unordered_map<const md::SceneObject*, md::DrawnPose> cache;
  EXPECT_NEAR(md::viewPose(chase, 0.25f, cache).position.x, -6, 1e-5) << "a plain camera stands where it is";
  // Added after the last frame, so the follow script has not moved the rig: it still stands at x =
  // -6, and any shift comes from viewPose alone.
  rig.add<md::SmoothFollow>().tag = "Player";
  // The cache still holds the eye's pose from before the rig followed anything.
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
  // The object's position (10, 0, 0) plus the mesh's own offset (0, 1, 0).
  EXPECT_EQ(inst.center, md::Vec3(10, 1, 0));
  // Half the diagonal of the size: the square root of 16 + 0.25 + 4 is 4.5, so the radius is 2.25.
  EXPECT_NEAR(inst.radius, 0.5f * glm::length(md::Vec3(4, 0.5f, 2)), 1e-5);
}

TEST_F(DrawListTest, TheScenesSunlightAndSkyAreUsedAndDefaultsStandInWithoutThem) {
  draws.gather(*tw.world, 0);
  EXPECT_LT(draws.lightDirection().y, 0) << "the default sun shines down";
  md::SceneObject& sun = tw.world->createObject("Sun");
  // A pitch of 90 degrees turns the light straight down, which is the y of -1 expected below.
  sun.setLocalRotation(md::euler(90, 0, 0));
  sun.add<md::DirectionalLight>().light.intensity = 0.5f;
  sun.add<md::Sky>().look.fogEnd = 99;
  draws.gather(*tw.world, 0);
  EXPECT_NEAR(draws.lightDirection().y, -1, 1e-5);
  EXPECT_FLOAT_EQ(draws.light().intensity, 0.5f);
  EXPECT_FLOAT_EQ(draws.sky().fogEnd, 99);
}

TEST_F(DrawListTest, ACullFindsEachInstanceWhereItIsNowAfterEveryKindOfChange) {
  md::SceneObject& parent = tw.world->createObject("Parent");
  named("Near", {0, 0, 0});
  md::MeshRenderer& mover = named("Mover", {300, 0, 0});
  named("Child", {0, 0, 5}, &parent);
  md::MeshRenderer& flicker = named("Flicker", {5, 0, -40});
  md::MeshRenderer& doomed = named("Doomed", {-5, 0, 40});
  draws.gather(*tw.world, 0);
  EXPECT_EQ(seen(view), (Names{"Child", "Doomed", "Flicker", "Near"}));
  // One change and the sorted names that should be in view after it; `what` labels a failure.
  struct Step {
    const char* what;
    std::function<void()> act;
    Names want;
  };
  // The steps build on each other, so their order matters: each starts from the world the one
  // before it left. The position 3e38 is close to the largest float, about 3.4e38. A parent at y =
  // 20 takes its child out of view because the view reaches only 10 m up.
  const Step steps[] = {
      {"one far away moves into view", [&] { mover.object().setPosition({0, 0, 20}); },
       {"Child", "Doomed", "Flicker", "Mover", "Near"}},
      {"one is put beyond any cell", [&] { mover.object().setPosition({3e38f, 0, 0}); },
       {"Child", "Doomed", "Flicker", "Near"}},
      {"and back", [&] { mover.object().setPosition({0, 0, 20}); }, {"Child", "Doomed", "Flicker", "Mover", "Near"}},
      {"and out again, across many cells", [&] { mover.object().setPosition({-500, 0, 900}); },
       {"Child", "Doomed", "Flicker", "Near"}},
      {"a parent carries its child out", [&] { parent.setPosition({0, 0, 400}); }, {"Doomed", "Flicker", "Near"}},
      {"and back", [&] { parent.setPosition({0, 20, 0}); }, {"Doomed", "Flicker", "Near"}},
      {"", [&] { parent.setPosition({0, 0, 0}); }, {"Child", "Doomed", "Flicker", "Near"}},
      {"one is switched off", [&] { flicker.setEnabled(false); }, {"Child", "Doomed", "Near"}},
      {"and on again", [&] { flicker.setEnabled(true); }, {"Child", "Doomed", "Flicker", "Near"}},
      {"its object is hidden", [&] { flicker.object().setActive(false); }, {"Child", "Doomed", "Near"}},
      {"one is removed", [&] {
         // The step before hid Flicker. Showing it again leaves Doomed as the only name lost here.
         flicker.object().setActive(true);
         tw.world->remove(doomed.object());
         tw.frames(1);
       }, {"Child", "Flicker", "Near"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    draws.gather(*tw.world, 0);
    // Once the removal step has run, `doomed` must not be used again, so its entry is put back
    // only for the other steps.
    byName.erase("Doomed");
    if (std::string(step.what) != "one is removed") byName["Doomed"] = &doomed.object();
    EXPECT_EQ(seen(view), step.want);
  }
  // Near, Mover, Child and Flicker. Mover is out of view but still counted, as this is the number
  // gathered and not the number seen.
  EXPECT_EQ(draws.instanceCount(), 4u);
}

TEST_F(DrawListTest, OnlyWhatChangedIsReadAgainAndAStillOneThatMovesCountsAsMoving) {
  // A grid of 25 columns and 20 rows, 7 m apart: number 26 stands at x = 7, z = 7.
  for (int i = 0; i < 500; ++i) named("Still" + std::to_string(i), {static_cast<float>(i % 25) * 7, 0, static_cast<float>(i / 25) * 7});
  md::MeshRenderer& box = named("Box", {0, 0, 0});
  draws.gather(*tw.world, 0);
  EXPECT_EQ(draws.updatedLastGather(), 501u) << "the first gather reads everything";
  const uint64_t version = draws.stillVersion();
  tw.frames(3);
  draws.gather(*tw.world, 0);
  EXPECT_EQ(draws.updatedLastGather(), 0u) << "nothing changed, nothing is read";
  EXPECT_EQ(draws.stillVersion(), version);
  EXPECT_EQ(seen(view, md::DrawSet::kMoving), Names{});
  // Box stood on the same spot as Still0. Moving it also gives it a position of its own, which
  // seen() needs to tell the two apart.
  box.object().setPosition({1, 0, 0});
  draws.gather(*tw.world, 0);
  EXPECT_EQ(draws.updatedLastGather(), 1u);
  EXPECT_NE(draws.stillVersion(), version) << "a still one started to move";
  EXPECT_EQ(seen(view, md::DrawSet::kMoving), Names{"Box"});
  const Names still = seen(view, md::DrawSet::kStill);
  EXPECT_EQ(std::count(still.begin(), still.end(), "Box"), 0);
  // The next column, x = 14, and the next row, z = 105, are out of view, which leaves 2 columns of
  // 15 rows.
  EXPECT_EQ(still.size(), 30u) << "the still ones in view: x 0 and 7, z 0 to 98";
  // A script's `set` changes a field from outside; the touch makes the list read it again.
  box.shape = "sphere";
  tw.world->touch(box.object());
  draws.gather(*tw.world, 0);
  ASSERT_EQ(draws.batches().size(), 2u);
  EXPECT_EQ(draws.batches()[1].mesh, "sphere");
  EXPECT_EQ(draws.batches()[1].instances.size(), 1u);
  // Box has left the batch it was first gathered into, and the still ones stay there.
  EXPECT_EQ(draws.batches()[0].instances.size(), 500u);
}

TEST_F(DrawListTest, WhatRidesAMovingBodyIsReadEachFrameUntilTheBodyStandsStill) {
  md::SceneObject& car = tw.world->createObject("Car");
  car.add<md::BoxCollider>();
  auto& body = car.add<md::RigidBody>();
  body.setUseGravity(false);
  body.setVelocity({10, 0, 0});
  mesh("Wheel", "cylinder", &car);
  tw.frames(2, md::PhysicsWorld::kFixedStep);
  draws.gather(*tw.world, 0.5f);
  // Between two physics steps nothing is written back, yet the drawn pose moves on.
  const float before = draws.batches()[0].instances[0].transform[3].x;
  // From 0.5 to 0.9 the wheel should advance by 0.4 of a step's travel, though the world has not
  // been stepped in between.
  draws.gather(*tw.world, 0.9f);
  EXPECT_EQ(draws.updatedLastGather(), 1u);
  EXPECT_GT(draws.batches()[0].instances[0].transform[3].x, before + 0.05f);
  body.isKinematic = true;  // stands where it is put, and is drawn there
  tw.frames(1, md::PhysicsWorld::kFixedStep);
  draws.gather(*tw.world, 0.5f);
  // Gathered twice: the first may still read the wheel to put it in its resting place, and only
  // the second has to read nothing.
  draws.gather(*tw.world, 0.5f);
  EXPECT_EQ(draws.updatedLastGather(), 0u);
  EXPECT_NEAR(draws.batches()[0].instances[0].transform[3].x, car.position().x, 1e-4);
}

TEST_F(DrawListTest, AnUnloadedSceneLeavesNothingAndAnotherWorldIsReadWhole) {
  for (int i = 0; i < 20; ++i) named("Box" + std::to_string(i), {static_cast<float>(i), 0, 0});
  draws.gather(*tw.world, 0);
  EXPECT_EQ(draws.instanceCount(), 20u);
  for (md::SceneObject* o : tw.world->objects()) tw.world->remove(*o);
  tw.frames(1);
  draws.gather(*tw.world, 0);
  EXPECT_EQ(draws.instanceCount(), 0u);
  // These point at the objects just removed, and seen() would follow them.
  byName.clear();
  EXPECT_EQ(seen(view), Names{});

  mdtest::TestWorld other;
  other.make();
  other.world->createObject("There").add<md::MeshRenderer>();
  draws.gather(*other.world, 0);
  // Only There: none of the first world's instances may be carried over.
  EXPECT_EQ(draws.instanceCount(), 1u);
  named("Here", {0, 0, 0});
  draws.gather(*tw.world, 0);
  // Here alone, since There belongs to the other world.
  EXPECT_EQ(draws.instanceCount(), 1u) << "back to the first world: read whole again";
  EXPECT_EQ(seen(view), Names{"Here"});
}

}  // namespace
