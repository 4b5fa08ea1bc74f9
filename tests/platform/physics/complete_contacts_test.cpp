// Contacts in the cases the rule "a trigger and any other collider, at least one of them
// moving with a rigid body" must also hold: a trigger shown over a body at rest, a riding
// trigger over static scenery, and teleports that must not fling what kinematic parts touch.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include "physics_test_support.h"

namespace {

using physics_test::ball;
using physics_test::box;
using physics_test::Heard;

class CompleteContactsTest : public physics_test::PhysicsTest {
 protected:
  // A body resting on the ground, long enough for Bullet to put it to sleep.
  md::SceneObject& parkedBox(const std::string& name, md::Vec3 at) {
    md::SceneObject& car = make(name, at, box({2, 1, 2}), nullptr, true, {0, 0, 0}, true);
    return car;
  }
  void makeGround() { make("Ground", {0, -0.5f, 0}, box({40, 1, 40})); }
};

TEST_F(CompleteContactsTest, ATriggerShownAgainOverABodyAtRestBeginsItsContact) {
  makeGround();
  md::SceneObject& finish = make("Finish", {0, 1, 0}, box({4, 2, 4}, true));
  parkedBox("Car", {0, 0.5f, 0});
  stepTo(300);
  ASSERT_EQ(count("Car", "begin"), 1);
  ASSERT_FALSE(physics->bulletBody(*world->find("Car")->get<md::RigidBody>())->isActive()) << "the car sleeps";

  finish.setActive(false);
  stepTo(310);
  EXPECT_EQ(count("Car", "end"), 1);
  finish.setActive(true);
  stepTo(311);
  EXPECT_EQ(heardBy("Car").back(), (Heard{311, "begin", "Car", "Finish"}));
  EXPECT_EQ(heardBy("Finish").back(), (Heard{311, "begin", "Finish", "Car"}));
  stepTo(320);
  EXPECT_EQ(count("Finish", "begin"), 2);
  EXPECT_EQ(count("Finish", "stay"), 299 + 9) << "it stays while the car rests on it";
}

TEST_F(CompleteContactsTest, ATriggerRidingABodyMeetsStaticSolidsAsItMeetsMovingOnes) {
  for (const bool staticWall : {true, false}) {
    SCOPED_TRACE(staticWall ? "static wall" : "moving wall");
    heard.clear();
    md::SceneObject& truck = makeBody("Truck", {0, 0, 0});
    make("Bed", {0, 0, -2}, box({2, 1, 2}, true), &truck);
    md::SceneObject& wall = make("Wall", {0, 0, -6}, box({4, 4, 1}), nullptr, !staticWall);
    const int at = physics->stepsTaken();
    stepTo(at + 2);
    EXPECT_TRUE(heardBy("Bed").empty());
    // Backing into the wall: the bed's trigger reaches it first.
    truck.get<md::RigidBody>()->setVelocity({0, 0, -10});
    stepTo(at + 20);
    EXPECT_EQ(count("Bed", "begin"), 1);
    EXPECT_EQ(count("Truck", "begin"), 1);
    EXPECT_EQ(count("Wall", "begin"), 1);
    world->remove(truck);
    world->remove(wall);
    stepTo(physics->stepsTaken() + 1);
  }
}

TEST_F(CompleteContactsTest, ATriggerRidingABodyOverlappingAStaticSolidFromTheStartBegins) {
  md::SceneObject& truck = makeBody("Truck", {0, 0, 0});
  make("Bed", {0, 0, -2}, box({2, 1, 2}, true), &truck);
  make("Ramp", {0, 0, -2.5f}, box({1, 1, 1}));
  stepTo(2);
  EXPECT_EQ(heardBy("Bed"), (std::vector<Heard>{{1, "begin", "Bed", "Ramp"}, {2, "stay", "Bed", "Ramp"}}));
  EXPECT_EQ(heardBy("Ramp"), (std::vector<Heard>{{1, "begin", "Ramp", "Bed"}, {2, "stay", "Ramp", "Bed"}}));
}

// Overlaps Bullet's own shape tests miss, found by the random worlds of the property test.
TEST_F(CompleteContactsTest, ABallCentredInsideABoxTriggerAndBoxesCrossingEdgeToEdgeOverlap) {
  // A ball trigger riding a body, its centre inside a box trigger.
  make("Box", {-1.3501f, -1.1629f, 2.1565f}, box({2.2528f, 1.3674f, 0.9858f}, true));
  make("Ball", {-1.7791f, -0.9387f, 2.3699f}, ball(1.0216f, true), nullptr, true);
  // Two box triggers crossing edge to edge by 2 cm, one turned.
  make("Gate", {1.031f, 0.9326f, -12.2215f}, box({1.7912f, 1.499f, 2.199f}, true));
  md::SceneObject& crate = make("Crate", {3.0855f, 0.8326f, -13.102f}, box({1.089f, 1.1374f, 2.363f}, true), nullptr, true);
  crate.setLocalRotation(md::Quat(0.88917f, 0.22264f, 0.27081f, 0.29406f));
  stepTo(1);
  EXPECT_EQ(heardBy("Box"), (std::vector<Heard>{{1, "begin", "Box", "Ball"}}));
  EXPECT_EQ(heardBy("Gate"), (std::vector<Heard>{{1, "begin", "Gate", "Crate"}}));
}

// A finish, a coin, a load point act once per object that enters, however many colliders it
// carries: a trigger's hearers get one begin, one stay a step and one end per object.
TEST_F(CompleteContactsTest, ABodyOfThreeCollidersCrossingATriggerIsHeardAsOne) {
  md::SceneObject& car = make("Car", {0, 0, -10}, box({2, 1, 1}), nullptr, true, {0, 0, 10});
  make("Nose", {0, 0, 1}, box({1, 1, 1}), &car);
  make("Tail", {0, 0, -1}, box({1, 1, 1}, true), &car);  // a trigger of the car's own
  make("Finish", {0, 0, 0}, box({4, 4, 0.5f}, true));
  stepTo(200);  // the car (z from -1.5 to 1.5 around its centre) crosses the finish at 10 m/s

  for (const char* hearer : {"Finish", "Car"}) {
    SCOPED_TRACE(hearer);
    const std::vector<Heard> got = heardBy(hearer);
    ASSERT_GE(got.size(), 3u);
    EXPECT_EQ(got.front().kind, "begin");
    EXPECT_EQ(got.back().kind, "end");
    EXPECT_EQ(count(hearer, "begin"), 1);
    EXPECT_EQ(count(hearer, "end"), 1);
    // A stay at every step from the begin to the end, one each.
    EXPECT_EQ(count(hearer, "stay"), got.back().step - got.front().step - 1);
  }
  // The finish hears first the collider that reached it first, the car's nose.
  EXPECT_EQ(heardBy("Finish").front().other, "Nose");
  EXPECT_EQ(heardBy("Finish").back().other, "Tail") << "and last the one that left last";
  // Each child collider's own object still hears its own contact.
  for (const char* part : {"Nose", "Tail"}) EXPECT_EQ(count(part, "begin"), 1) << part;
  // In contact while the centre is within 1.5 + 0.25 m of the finish: 3.5 m at 0.2 a step.
  const std::vector<Heard> finish = heardBy("Finish");
  EXPECT_NEAR(finish.back().step - finish.front().step, 17.5, 1);
}

TEST_F(CompleteContactsTest, AnObjectOfTwoTriggersHearsABodyOnceAndItsLastEndOnly) {
  {
    md::World::Batch batch(*world);
    md::SceneObject& load = batch.create("LoadPoint");
    load.add<physics_test::ContactLog>();
    for (const float x : {-1.0f, 1.0f}) {
      auto& b = load.add<md::BoxCollider>();
      b.size = {1.5f, 2, 2};
      b.center = {x, 0, 0};
      b.isTrigger = true;
    }
    batch.commit();
  }
  md::SceneObject& truck = make("Truck", {0, 0, 0}, box({3, 1, 1}), nullptr, true);
  stepTo(5);
  EXPECT_EQ(count("LoadPoint", "begin"), 1);
  EXPECT_EQ(count("LoadPoint", "stay"), 4);
  EXPECT_EQ(count("Truck", "begin"), 1);
  // Sliding right: it leaves the left box first (no end yet), then the right one.
  truck.get<md::RigidBody>()->setVelocity({10, 0, 0});
  stepTo(12);
  EXPECT_EQ(count("LoadPoint", "end"), 0) << "still in the right box";
  stepTo(40);
  EXPECT_EQ(count("LoadPoint", "end"), 1);
  EXPECT_EQ(count("Truck", "end"), 1);
  EXPECT_EQ(count("LoadPoint", "begin"), 1);
}

TEST_F(CompleteContactsTest, HidingOneOfTwoCollidersInsideATriggerEndsNothingHidingBothEndsOnce) {
  md::SceneObject& car = makeBody("Car", {0, 0, 0});
  md::SceneObject& front = make("Front", {0, 0, 0.5f}, box({1, 1, 1}), &car);
  md::SceneObject& back = make("Back", {0, 0, -0.5f}, box({1, 1, 1}), &car);
  make("Zone", {0, 0, 0}, box({4, 4, 4}, true));
  stepTo(3);
  ASSERT_EQ(count("Zone", "begin"), 1);
  front.setActive(false);
  stepTo(5);
  EXPECT_EQ(count("Zone", "end"), 0);
  EXPECT_EQ(count("Car", "end"), 0);
  EXPECT_EQ(count("Zone", "stay"), 4);
  back.setActive(false);
  stepTo(7);
  EXPECT_EQ(count("Zone", "end"), 1);
  EXPECT_EQ(count("Car", "end"), 0) << "the side that left hears no end";
  // Shown again: one object enters again, one begin.
  front.setActive(true);
  back.setActive(true);
  stepTo(8);
  EXPECT_EQ(count("Zone", "begin"), 2);
  EXPECT_EQ(count("Car", "begin"), 2);
}

// A vehicle with a kinematic load bed, and a ball resting in the bed against its wall.
struct Pickup {
  md::SceneObject* vehicle;
  md::SceneObject* bed;
  md::SceneObject* cargo;
};

class TeleportTest : public CompleteContactsTest {
 protected:
  Pickup makePickup() {
    makeGround();
    md::SceneObject& v = make("Vehicle", {0, 0.5f, 0}, box({2, 1, 4}), nullptr, true, {0, 0, 0}, true);
    md::World::Batch batch(*world);
    md::SceneObject& bed = batch.create("Bed", &v);
    bed.setLocalPosition({0, 0.6f, 0});
    bed.add<md::RigidBody>().isKinematic = true;
    md::SceneObject& wall = batch.create("FrontWall", &bed);
    wall.setLocalPosition({0, 0.4f, 1.5f});
    wall.add<md::BoxCollider>().size = {2, 0.8f, 0.1f};
    batch.commit();
    md::SceneObject& c = make("Cargo", {0, 1.5f, 1.1f}, ball(0.3f), nullptr, true, {0, 0, 0}, true);
    return {&v, &bed, &c};
  }
  float speedOf(md::SceneObject& o) { return glm::length(o.get<md::RigidBody>()->velocity()); }
};

TEST_F(TeleportTest, TeleportingAVehicleMovesItsKinematicPartsWithItAtRest) {
  Pickup p = makePickup();
  stepTo(100);
  ASSERT_LT(speedOf(*p.cargo), 0.2f);
  // Moved by game code 50 m along x and back (a reset, the runner's place): the bed
  // jumps with the vehicle; what it touches is not thrown.
  for (const float x : {50.0f, 0.0f}) {
    p.vehicle->setPosition({x, 0.5f, 0});
    p.cargo->setPosition({x, 1.5f, 1.1f});
    const int at = physics->stepsTaken();
    stepTo(at + 1);
    EXPECT_LT(glm::distance(p.bed->get<md::RigidBody>()->velocity(), p.vehicle->get<md::RigidBody>()->velocity()), 1.0f)
        << "the bed rides at the vehicle's speed (a jump of 50 m in one step would be 2500 m/s)";
    stepTo(at + 10);
    EXPECT_LT(speedOf(*p.cargo), 2.0f) << "the cargo stays in the bed";
    EXPECT_NEAR(p.cargo->position().x, x, 0.5f);
  }
}

TEST_F(TeleportTest, AKinematicBodyMovedByGameCodeStillTakesTheSpeedOfItsMove) {
  Pickup p = makePickup();
  stepTo(100);
  // The bed itself moved within the vehicle (its own pose changed): that is motion.
  p.bed->setLocalPosition({0, 0.7f, 0});
  stepTo(101);
  EXPECT_NEAR(p.bed->get<md::RigidBody>()->velocity().y, 5, 0.01f);  // 0.1 in 0.02 s
}

TEST_F(TeleportTest, APlacedKinematicSolidThrowsNothing) {
  makeGround();
  md::SceneObject& car = make("Car", {0, 0.5f, 0}, box({2, 1, 4}), nullptr, true, {0, 0, 0}, true);
  md::SceneObject& block = make("Block", {0, 0.5f, 30}, box({2, 1, 2}), nullptr, true);
  block.get<md::RigidBody>()->isKinematic = true;
  block.get<md::RigidBody>()->setEnabled(false);
  block.get<md::RigidBody>()->setEnabled(true);
  stepTo(50);
  // Put down against the car's nose, as a script's place does.
  physics->teleport(block, {0, 0.5f, 2.9f});
  stepTo(51);
  EXPECT_EQ(block.position(), md::Vec3(0, 0.5f, 2.9f));
  EXPECT_EQ(block.get<md::RigidBody>()->velocity(), md::Vec3(0, 0, 0));
  stepTo(60);
  EXPECT_LT(speedOf(car), 3.0f) << "the car is pushed clear, not hurled";
}

}  // namespace
