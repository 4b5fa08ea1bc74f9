// The kill plane and checkpoints on plain bodies: a body of the watched tag that drops below
// the plane goes back to the last checkpoint it passed (or the start), facing the
// checkpoint's way and at rest; other tags and bodies above the plane are left alone.
#include "platform/track/kill_plane.h"

#include <gtest/gtest.h>

#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/track/checkpoint.h"
#include "support/test_world.h"

namespace {

class KillPlaneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    md::World& w = t.make();
    w.setPhysics(std::make_unique<md::PhysicsWorld>(w));
    md::World::Batch b(w);
    md::SceneObject& start = b.create("Start");
    start.setLocalPosition({0, 5, 0});
    start.setLocalRotation(md::euler(0, 90, 0));
    md::SceneObject& planeObject = b.create("KillPlane");
    plane = &planeObject.add<md::KillPlane>();
    plane->height = -10;
    plane->tag = "Player";
    plane->start = &start;
    md::SceneObject& cp = b.create("Checkpoint");
    cp.setLocalPosition({50, 2, 0});
    cp.setLocalRotation(md::euler(0, 180, 0));
    cp.add<md::BoxCollider>().isTrigger = true;
    cp.get<md::BoxCollider>()->size = {10, 4, 2};
    checkpoint = &cp.add<md::Checkpoint>();
    car = &b.create("Car");
    car->setTag("Player");
    car->add<md::RigidBody>().mass = 100;
    car->add<md::BoxCollider>();
    other = &b.create("Crate");
    other->setTag("Untagged");
    other->add<md::RigidBody>().mass = 10;
    other->add<md::BoxCollider>();
    other->setLocalPosition({0, -50, 20});
    b.commit();
  }
  void drop(md::SceneObject& o, md::Vec3 at) {
    o.setPosition(at);
    o.get<md::RigidBody>()->setVelocity({0, -30, 0});
    t.frames(2);
  }

  mdtest::TestWorld t;
  md::KillPlane* plane = nullptr;
  md::Checkpoint* checkpoint = nullptr;
  md::SceneObject* car = nullptr;
  md::SceneObject* other = nullptr;
};

TEST_F(KillPlaneTest, BeforeAnyCheckpointTheStartAfterwardsTheLastCheckpoint) {
  drop(*car, {7, -20, 7});
  EXPECT_EQ(plane->resets, 1);
  EXPECT_NEAR(car->position().x, 0, 0.5f);
  EXPECT_GT(car->position().y, 4);
  EXPECT_LT(md::angleBetween(car->rotation(), md::euler(0, 90, 0)), 1);
  EXPECT_GT(car->get<md::RigidBody>()->velocity().y, -1);  // the fall's speed is gone

  car->setPosition({50, 2, 0});  // into the checkpoint's trigger
  t.frames(3);
  EXPECT_EQ(plane->lastPassed(*car), checkpoint);
  drop(*car, {-30, -11, 0});
  EXPECT_EQ(plane->resets, 2);
  EXPECT_NEAR(car->position().x, 50, 0.5f);
  EXPECT_NEAR(car->position().z, 0, 0.5f);
  EXPECT_LT(md::angleBetween(car->rotation(), md::euler(0, 180, 0)), 1);
}

TEST_F(KillPlaneTest, OnlyItsTagAndOnlyBelowItsHeight) {
  t.frames(3);
  EXPECT_EQ(plane->resets, 0);  // the crate lies far below, but it is not watched
  EXPECT_LT(other->position().y, -40);
  other->setPosition({50, 2, 0});  // nor does its passing count
  t.frames(3);
  EXPECT_EQ(plane->lastPassed(*other), nullptr);
  car->setPosition({0, -9, 0});
  t.frames(1);
  EXPECT_EQ(plane->resets, 0);
}

TEST_F(KillPlaneTest, WithNoStartANeverCheckpointedBodyIsLeftToFall) {
  plane->start = nullptr;
  drop(*car, {0, -20, 0});
  EXPECT_EQ(plane->resets, 0);
  EXPECT_LT(car->position().y, -20);
}

}  // namespace
