// The player-collision event: raised once for a hard impact and not for a nudge, at the
// engine-events step rather than inside the physics step, with the vehicle and the
// collision; handlers belong to their owners.
#include "platform/vehicle/player_vehicle.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/vehicle/vehicle_input.h"
#include "vehicle_test_support.h"

namespace {

using namespace vehicle_test;

// Owns handlers of the event in the tests.
class Listener : public md::Component {
 public:
  static void describe(md::TypeBuilder<Listener>&) {}
};

struct Heard {
  md::PlayerVehicle* vehicle;
  md::Collision collision;
};

class PlayerCollisionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    w.tw.registry.add<Listener>("Listener");
    w.open(kFlat);
    w.object("Car").get<md::VehicleInput>()->setEnabled(false);
    listener = &w.world->createObject("Listener").add<Listener>();
    event().subscribe(*listener, [this](md::PlayerVehicle& v, const md::Collision& c) { heard.push_back({&v, c}); });
  }
  md::OnPlayerCollision& event() { return w.world->event<md::OnPlayerCollision>(); }

  // The car rolls freely into the wall at `speed` m/s from `gap` metres; true when it
  // touched the wall on the way.
  bool rollIntoWall(float speed, float gap) {
    w.object("Wall").setActive(true);
    w.run(1.0f);  // settled on its springs
    md::SceneObject& car = w.object("Car");
    const float wallFace = 60 - 0.5f, nose = 2.1f;
    car.setPosition({0, car.position().y, wallFace - nose - gap});
    w.body("Car").setVelocity({0, 0, speed});
    bool touched = false;
    for (int i = 0; i < 90; ++i) {
      w.run(kFrame);
      touched = touched || w.physics->touching(car, w.object("Wall"));
    }
    return touched;
  }

  VehicleWorld w;
  Listener* listener = nullptr;
  std::vector<Heard> heard;
};

TEST_F(PlayerCollisionTest, AHardImpactIsHeardOnceWithTheVehicleAndTheCollision) {
  ASSERT_TRUE(rollIntoWall(10, 1.0f));
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].vehicle, w.object("Car").get<md::PlayerVehicle>());
  const md::Collision& c = heard[0].collision;
  EXPECT_EQ(&c.other->object(), &w.object("Wall"));
  // The wall, standing still, comes at the car at about the car's own speed.
  EXPECT_NEAR(glm::length(c.relativeVelocity), 10.0f, 0.5f);
  EXPECT_LT(c.relativeVelocity.z, -9.0f);
  ASSERT_FALSE(c.contacts.empty());
  for (const md::ContactPoint& p : c.contacts) {
    EXPECT_LT(p.normal.z, -0.9f) << "normals point from the wall towards the car";
    EXPECT_NEAR(p.point.z, 59.5f, 0.1f);
  }
}

TEST_F(PlayerCollisionTest, ANudgeBelowTheMinimumImpactSpeedIsNotHeard) {
  EXPECT_TRUE(rollIntoWall(1, 0.2f));
  EXPECT_TRUE(heard.empty());
}

TEST_F(PlayerCollisionTest, TheMinimumIsTheVehiclesOwn) {
  w.object("Car").get<md::PlayerVehicle>()->minImpactSpeed = 20;
  EXPECT_TRUE(rollIntoWall(10, 1.0f));
  EXPECT_TRUE(heard.empty());
}

TEST_F(PlayerCollisionTest, TheEventArrivesAtTheEngineEventsStepOncePerColliderTouched) {
  md::PlayerVehicle& vehicle = *w.object("Car").get<md::PlayerVehicle>();
  md::Collision hit;
  hit.relativeVelocity = {0, 0, -5};
  hit.other = &w.tw.taggedCollider("A");
  // As the physics reports it inside a step: nothing is heard until the events step.
  vehicle.onCollisionEnter(hit);
  vehicle.onCollisionEnter(hit);  // the same wall touched by a second solid of the vehicle
  EXPECT_TRUE(heard.empty());
  w.world->frame(kFrame);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].collision.other, hit.other);

  heard.clear();
  w.world->frame(kFrame);
  vehicle.onCollisionEnter(hit);
  hit.other = &w.tw.taggedCollider("B");
  vehicle.onCollisionEnter(hit);
  w.world->frame(kFrame);
  EXPECT_EQ(heard.size(), 2u);
}

TEST_F(PlayerCollisionTest, HandlersAreRemovedByTheirOwnerOnly) {
  Listener& other = w.world->createObject("Other").add<Listener>();
  int othersHeard = 0;
  event().subscribe(other, [&](md::PlayerVehicle&, const md::Collision&) { ++othersHeard; });
  ASSERT_EQ(event().handlerCount(), 2u);
  event().unsubscribe(*listener);
  EXPECT_EQ(event().handlerCount(), 1u);
  ASSERT_TRUE(rollIntoWall(10, 1.0f));
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(othersHeard, 1);
}

TEST_F(PlayerCollisionTest, AVehicleSwitchedOffBeforeTheEventsStepRaisesNothing) {
  md::PlayerVehicle& vehicle = *w.object("Car").get<md::PlayerVehicle>();
  md::Collision hit;
  hit.relativeVelocity = {0, 0, -5};
  hit.other = &w.tw.taggedCollider("A");
  vehicle.onCollisionEnter(hit);
  vehicle.setEnabled(false);
  w.world->frame(kFrame);
  EXPECT_TRUE(heard.empty());
}

}  // namespace
