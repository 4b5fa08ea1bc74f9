// The vehicle the player drives, and the player-collision event it raises: when a solid
// contact of the vehicle begins with a relative speed at or above its minimum impact speed,
// OnPlayerCollision reaches its handlers at the engine-events step of that frame (never
// from inside the physics step), with this vehicle and the collision.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/registry.h"
#include "platform/physics/collider.h"

namespace md {

class Vehicle;
class PlayerVehicle;

/// Raised once per impact of the player's vehicle: the vehicle and the collision as the
/// vehicle heard it (the other side's velocity relative to the vehicle, contact points
/// with normals pointing towards the vehicle). Subscribe and unsubscribe by owner.
struct OnPlayerCollision : Event<PlayerVehicle&, const Collision&> {};

class PlayerVehicle : public Component {
 public:
  /// Scene-file fields are documented at registration (docs/components.md).
  static void describe(TypeBuilder<PlayerVehicle>& t);

  /// The Vehicle on the same object, or null.
  Vehicle* vehicle() const;
  /// Posts OnPlayerCollision for a hard enough contact (once per other collider and step).
  void onCollisionEnter(const Collision& collision) override;

  float minImpactSpeed = 2;

 private:
  int lastStep_ = -1;
  std::vector<const Collider*> heardThisStep_;
};

}  // namespace md
