// A wheel's trail: rolling straight at a steady speed leaves nothing; sliding along its axle
// or braking hard on the ground leaves marks joined end to end and puffs of dust, which age
// and go; in the air it leaves nothing; the wheel's own vehicle is not taken for ground.
#include "platform/render/wheel_trail.h"

#include <gtest/gtest.h>

#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "support/test_world.h"

namespace {

constexpr float kFrame = 1.0f / 60;

class WheelTrailTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tw.make();
    tw.world->setPhysics(std::make_unique<md::PhysicsWorld>(*tw.world));
    md::World::Batch batch(*tw.world);  // fields are read when the colliders are switched on
    md::SceneObject& ground = batch.create("Ground");
    ground.setLocalPosition({0, -0.5f, 0});
    ground.add<md::BoxCollider>().size = {400, 1, 400};
    // A car body round the wheel: its own collider must not count as ground.
    car = &batch.create("Car");
    car->setLocalPosition({0, 0.36f, 0});
    car->add<md::RigidBody>().isKinematic = true;
    car->add<md::BoxCollider>().size = {2, 0.6f, 4};
    wheel = &batch.create("Wheel", car);
    trail = &wheel->add<md::WheelTrail>();
    batch.commit();
  }
  // Moves the car by `step` metres each frame for `frames` frames.
  void roll(md::Vec3 step, int frames) {
    for (int i = 0; i < frames; ++i) {
      car->setPosition(car->position() + step);
      tw.frames(1, kFrame);
    }
  }
  mdtest::TestWorld tw;
  md::SceneObject* car = nullptr;
  md::SceneObject* wheel = nullptr;
  md::WheelTrail* trail = nullptr;
};

TEST_F(WheelTrailTest, RollingStraightLeavesNothingAndSlidingSidewaysLeavesJoinedMarksAndDust) {
  roll({0, 0, 15 * kFrame}, 60);  // 15 m/s ahead, the axle across
  EXPECT_TRUE(trail->marks().empty());
  EXPECT_TRUE(trail->puffs().empty());
  roll({6 * kFrame, 0, 15 * kFrame}, 30);  // sliding 6 m/s along the axle
  ASSERT_GT(trail->marks().size(), 20u);
  EXPECT_FALSE(trail->puffs().empty());
  for (std::size_t i = 1; i < trail->marks().size(); ++i)
    EXPECT_EQ(trail->marks()[i].from, trail->marks()[i - 1].to) << "one unbroken mark";
  EXPECT_NEAR(trail->marks().back().to.y, 0.015f, 0.01f) << "on the ground, not on the car";
  // Straight again (the first frame loses the sliding speed at once: that one still marks),
  // then no more marks, and the old ones fade and go.
  roll({0, 0, 15 * kFrame}, 1);
  const std::size_t left = trail->marks().size();
  roll({0, 0, 15 * kFrame}, 60);
  EXPECT_EQ(trail->marks().size(), left);
  EXPECT_TRUE(trail->puffs().empty()) << "dust thins out within a second";
  roll({0, 0, 15 * kFrame}, static_cast<int>(trail->markSeconds / kFrame));
  EXPECT_TRUE(trail->marks().empty());
}

TEST_F(WheelTrailTest, HardBrakingOnTheGroundMarksAndTheSameInTheAirDoesNot) {
  float speed = 25;
  auto brake = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      speed = std::max(0.0f, speed - 9 * kFrame);  // 9 m/s² of braking
      car->setPosition(car->position() + md::Vec3(0, 0, speed * kFrame));
      tw.frames(1, kFrame);
    }
  };
  roll({0, 0, speed * kFrame}, 10);
  brake(60);
  EXPECT_GT(trail->marks().size(), 30u);
  // In the air: high above the ground, the same braking leaves nothing.
  wheel->setLocalPosition({0, 5, 0});
  trail->setEnabled(false);
  trail->setEnabled(true);
  speed = 25;
  roll({0, 0, speed * kFrame}, 10);
  brake(60);
  EXPECT_TRUE(trail->marks().empty());
}

}  // namespace
