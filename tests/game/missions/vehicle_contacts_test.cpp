// A vehicle with a body collider and a load-bed trigger, as the cargo vehicles have: a coin
// both reach in one step pays once, and with the load bed on a layer that only cargo meets
// a level finish pays once too, while the bed still meets the cargo.
#include <gtest/gtest.h>

#include <memory>

#include "game/economy/coins.h"
#include "game/economy/money.h"
#include "game/missions/level_int.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_layers.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/sphere_collider.h"
#include "platform/ui/text.h"
#include "support/test_world.h"

namespace {

constexpr int kBedLayer = 8;
constexpr int kCargoLayer = 9;

// Counts the trigger contacts its object begins.
class Begins : public md::Component {
 public:
  static void describe(md::TypeBuilder<Begins>&) {}
  void onTriggerEnter(md::Collider&) override { ++count; }
  int count = 0;
};

class VehicleContactsTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    tw.withGameTypes();
    tw.registry.add<Begins>("Begins");
    md::World& w = tw.make();
    w.setPhysics(std::make_unique<md::PhysicsWorld>(w));
    physics = md::PhysicsWorld::in(w);

    md::World::Batch batch(w);
    if (GetParam()) batch.create("Physics").add<md::PhysicsLayers>().only = {{kBedLayer, {kCargoLayer}}};
    md::SceneObject& canvas = batch.create("HudCanvas2");
    wallet = &canvas.add<game::Money>();
    wallet->Cashtext = &batch.create("CashText", &canvas).add<md::Text>();
    md::SceneObject& panel = batch.create("LevelFinished");
    panel.setActive(false);
    coin = &trigger(batch, "Coin7", "coin7", {0, 1, 0}, {2, 2, 6});
    trigger(batch, "Finish", "Finish1", {0, 1, 40}, {12, 4, 2});

    // The truck stands on the coin: its body and its bed reach it in the first step.
    md::SceneObject& truck = batch.create("Truck");
    truck.setTag("Player");
    truck.add<md::RigidBody>().setUseGravity(false);
    auto& body = truck.add<md::BoxCollider>();
    body.size = {2, 1.5f, 2};
    body.center = {0, 0.75f, 1.5f};
    truck.add<game::Coins>();
    auto& level = truck.add<game::Level_int>();
    level.LevelFinished = &panel;
    level.cashclass = wallet;
    md::SceneObject& bed = batch.create("Bed", &truck);
    bed.setTag("BackTruck");
    bed.setLocalPosition({0, 1, -1.5f});
    auto& bedTrigger = bed.add<md::BoxCollider>();
    bedTrigger.size = {2, 1, 2};
    bedTrigger.isTrigger = true;
    bedTrigger.layer = kBedLayer;
    bedBegins = &bed.add<Begins>();
    // A watermelon lies in the bed, a body of its own, left behind as the truck drives off.
    md::SceneObject& melon = batch.create("Watermelon");
    melon.setLocalPosition({0, 1, -1.5f});
    melon.add<md::RigidBody>().setUseGravity(false);
    auto& melonShape = melon.add<md::SphereCollider>();
    melonShape.radius = 0.3f;
    melonShape.layer = kCargoLayer;
    batch.commit();
    truck_ = &truck;
  }

  md::SceneObject& trigger(md::World::Batch& batch, const char* name, const char* tag, md::Vec3 at, md::Vec3 size) {
    md::SceneObject& o = batch.create(name);
    o.setTag(tag);
    o.setLocalPosition(at);
    auto& box = o.add<md::BoxCollider>();
    box.size = size;
    box.isTrigger = true;
    return o;
  }

  void steps(int n) {
    const int until = physics->stepsTaken() + n;
    while (physics->stepsTaken() < until) tw.world->frame(md::PhysicsWorld::kFixedStep);
  }

  mdtest::TestWorld tw;
  md::PhysicsWorld* physics = nullptr;
  game::Money* wallet = nullptr;
  md::SceneObject* coin = nullptr;
  md::SceneObject* truck_ = nullptr;
  Begins* bedBegins = nullptr;
};

TEST_P(VehicleContactsTest, EachCoinAndFinishPaysOnceAndTheBedMeetsItsCargo) {
  const bool layers = GetParam();
  steps(2);
  EXPECT_FALSE(coin->activeSelf());
  EXPECT_EQ(wallet->Cash, 30) << "the coin, hidden by the first begin, takes no part in the second";
  EXPECT_EQ(tw.store.getInt("coin7", 0), 1);

  truck_->get<md::RigidBody>()->setVelocity({0, 0, 20});
  steps(150);  // through the finish
  ASSERT_GT(truck_->position().z, 50);
  EXPECT_TRUE(tw.world->objectsNamed("LevelFinished").front()->activeSelf());
  // Without the table the bed is a second collider that crosses the finish: the truck is
  // still one object entering it, and is paid once.
  EXPECT_EQ(wallet->Cash, 2030);
  // The bed meets its cargo either way (and the finish only without the table).
  EXPECT_EQ(bedBegins->count, layers ? 1 : 2);
  EXPECT_EQ(tw.errors(), 0u);
}

INSTANTIATE_TEST_SUITE_P(All, VehicleContactsTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "BedOnACargoLayer" : "EveryLayerMeets"; });

}  // namespace
