/*
 * Filters the vehicle's contacts by speed and by collider, then posts the remaining ones to the
 * world, so handlers run after the contact callback has returned.
 */
#include "platform/vehicle/player_vehicle.h"

#include <algorithm>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/physics/physics_world.h"
#include "platform/vehicle/vehicle.h"

namespace md {

void PlayerVehicle::describe(TypeBuilder<PlayerVehicle>& t) {
  t.about("Marks the vehicle the player drives and raises OnPlayerCollision for its hard enough impacts.");
  t.field("minImpactSpeed", &PlayerVehicle::minImpactSpeed)
      .doc("metres per second of relative speed from which a contact counts as an impact").range(0, 100);

}

Vehicle* PlayerVehicle::vehicle() const { return object().get<Vehicle>(); }

void PlayerVehicle::onCollisionEnter(const Collision& collision) {
  // Soft contacts leave before being recorded, so a harder one with the same collider in the same
  // step still counts.
  if (glm::length(collision.relativeVelocity) < minImpactSpeed) return;
  // One impact, one event: a vehicle built of several solids touches a wall with each.
  const PhysicsWorld* physics = PhysicsWorld::in(world());
  const int step = physics ? physics->stepsTaken() : -1;
  // Cleared lazily, at the first hard contact of a new step; the stored pointers are only
  // compared, never dereferenced.
  if (step != lastStep_) {
    lastStep_ = step;
    heardThisStep_.clear();
  }
  const Collider* other = collision.other;
  if (std::find(heardThisStep_.begin(), heardThisStep_.end(), other) != heardThisStep_.end()) return;
  heardThisStep_.push_back(other);
  // The component may be gone or disabled when the lambda runs, hence the reference checked there.
  ComponentRef<PlayerVehicle> self(this);
  World& w = world();
  w.post([self, collision, &w] {
    PlayerVehicle* v = self.get();
    if (v && v->isLive()) w.event<OnPlayerCollision>().raise(*v, collision);
  });
}

}  // namespace md
