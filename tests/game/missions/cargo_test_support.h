// A small cargo scene built in code: four load markers, the delivery marker, the wallet on
// HudCanvas2, and a fixture pick-up truck tagged "Player" (a box body whose bed walls are
// part of it, the "BackTruck" trigger on a kinematic body of its own so that its contacts
// are not the truck's, the spawn point and the cargo components). With physics on, the
// markers' triggers, the ground and the bodies are real.
#pragma once

#include <memory>
#include <string>

#include "game/economy/money.h"
#include "game/missions/deliver_watermelon.h"
#include "game/missions/load_watermelon.h"
#include "game/missions/pending_money.h"
#include "game/missions/watermelon.h"
#include "platform/core/assets.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/sphere_collider.h"
#include "platform/ui/text.h"
#include "support/test_world.h"

namespace cargotest {

/// Radius of a fixture cargo piece, metres.
inline constexpr float kPieceRadius = 0.2f;

/// Copies a cargo piece: a 6 kg ball with Watermelon and DeliverWatermelon.
class PieceTemplate : public md::Template {
 public:
  const std::string& name() const override { return name_; }
  md::SceneObject& instantiate(md::World& world, const md::Vec3& position, const md::Quat& rotation) const override {
    md::World::Batch batch(world);
    md::SceneObject& piece = batch.create(name_);
    piece.setPosition(position);
    piece.setRotation(rotation);
    piece.add<md::RigidBody>().mass = 6;
    piece.add<md::SphereCollider>().radius = kPieceRadius;
    piece.add<game::Watermelon>();
    piece.add<game::DeliverWatermelon>();
    batch.commit();
    return piece;
  }

 private:
  std::string name_ = "Watermelon";
};

/// Adds a box collider to `o`.
inline md::BoxCollider& addBox(md::SceneObject& o, md::Vec3 size, md::Vec3 center = {0, 0, 0}, bool trigger = false) {
  auto& b = o.add<md::BoxCollider>();
  b.size = size;
  b.center = center;
  b.isTrigger = trigger;
  return b;
}

struct CargoScene {
  /// The scene; with `physics` the world steps Bullet and the ground is a 200 m slab.
  explicit CargoScene(bool physics) {
    tw.withGameTypes().make();
    md::World& w = *tw.world;
    if (physics) w.setPhysics(std::make_unique<md::PhysicsWorld>(w));
    md::World::Batch batch(w);
    if (physics) {
      md::SceneObject& ground = batch.create("Ground");
      ground.setLocalPosition({0, -0.5f, 0});
      addBox(ground, {200, 1, 200});
    }
    md::SceneObject& hud = batch.create("HudCanvas2");
    wallet = &hud.add<game::Money>();
    md::SceneObject& cashText = batch.create("CashText", &hud);
    wallet->Cashtext = &cashText.add<md::Text>();
    for (int n = 1; n <= 4; ++n) {
      md::SceneObject& marker = batch.create("Load" + std::to_string(n));
      marker.setTag("Load" + std::to_string(n));
      marker.setLocalPosition({-30.0f + 15.0f * static_cast<float>(n), 1.5f, 30});
      addBox(marker, {6, 3, 6}, {0, 0, 0}, true);
      loads[n] = &marker;
    }
    deliver = &batch.create("Deliver");
    deliver->setTag("Deliver");
    deliver->setLocalPosition({0, 1.5f, -30});
    addBox(*deliver, {8, 3, 8}, {0, 0, 0}, true);
    batch.commit();
    buildTruck();
  }

  /// The fixture truck at the origin, facing +z: cab box 2 x 1 x 4 on the ground, a bed
  /// behind its middle whose floor is the box top (y 1), walls 0.5 m high.
  void buildTruck() {
    md::World& w = *tw.world;
    md::World::Batch batch(w);
    truck = &batch.create("Truck");
    truck->setTag("Player");
    truck->setLocalPosition({0, 0.5f, 0});
    body = &truck->add<md::RigidBody>();
    body->mass = 1200;
    addBox(*truck, {2, 1, 4});
    arrow = &batch.create("Arrow", truck);
    arrow->setActive(false);
    arrowInterior = &batch.create("ArrowInterior", truck);
    arrowInterior->setActive(false);
    md::SceneObject& bed = batch.create("Bed", truck);
    bed.setLocalPosition({0, 0.5f, -1});
    addBox(bed, {0.1f, 0.5f, 1.9f}, {-0.95f, 0.3f, 0});
    addBox(bed, {0.1f, 0.5f, 1.9f}, {0.95f, 0.3f, 0});
    addBox(bed, {2, 0.5f, 0.1f}, {0, 0.3f, 0.95f});
    addBox(bed, {2, 0.5f, 0.1f}, {0, 0.3f, -0.95f});
    md::SceneObject& loadBed = batch.create("LoadBed", &bed);
    loadBed.setTag("BackTruck");
    loadBed.add<md::RigidBody>().isKinematic = true;
    addBox(loadBed, {1.8f, 0.8f, 1.8f}, {0, 0.45f, 0}, true);
    spawn = &batch.create("SpawnWatermelon1", &bed);
    spawn->setLocalPosition({0, 1.4f, 0});
    cycle = &truck->add<game::LoadWatermelon>();
    cycle->Watermelon = std::make_shared<PieceTemplate>();
    cycle->Arrow = arrow;
    cycle->Arrowinterior = arrowInterior;
    pending = &truck->add<game::PendingMoney>();
    pending->moneyclass = wallet;
    batch.commit();
  }

  /// A shown collider tagged `tag`, for handing to contact hooks by hand (a test without
  /// physics: it touches nothing).
  md::Collider& trigger(const std::string& tag) {
    md::SceneObject& o = tw.world->createObject("Trigger " + tag);
    o.setTag(tag);
    return addBox(o, {1, 1, 1}, {0, 0, 0}, true);
  }
  /// Runs frames of exactly one physics step each.
  void steps(int n) { tw.frames(n, md::PhysicsWorld::kFixedStep); }
  /// Live cargo pieces (removal not yet asked for).
  int pieces() const {
    int n = 0;
    for (md::SceneObject* o : tw.world->objectsNamed("Watermelon")) n += !o->removalRequested();
    return n;
  }
  /// The first live cargo piece, or null.
  md::SceneObject* piece() const {
    for (md::SceneObject* o : tw.world->objectsNamed("Watermelon"))
      if (!o->removalRequested()) return o;
    return nullptr;
  }
  /// Teleports the truck (and what rides in it), at rest.
  void placeTruck(md::Vec3 at) {
    truck->setPosition(at);
    body->setVelocity({0, 0, 0});
  }

  mdtest::TestWorld tw;
  game::Money* wallet = nullptr;
  md::SceneObject* loads[5] = {};
  md::SceneObject* deliver = nullptr;
  md::SceneObject* truck = nullptr;
  md::RigidBody* body = nullptr;
  md::SceneObject* arrow = nullptr;
  md::SceneObject* arrowInterior = nullptr;
  md::SceneObject* spawn = nullptr;
  game::LoadWatermelon* cycle = nullptr;
  game::PendingMoney* pending = nullptr;
};

}  // namespace cargotest
