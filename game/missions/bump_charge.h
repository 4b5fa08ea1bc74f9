// What costs the pending pay: an impact of the player's vehicle (the vehicle controller's
// player-collision event) against an obstacle calls Minuszece on the vehicle's
// PendingMoney (docs/cargo.md).
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/physics/collider.h"

namespace game {

class BumpCharge : public md::Component {
 public:
  /// Fields are documented at registration (docs/components.md).
  static void describe(md::TypeBuilder<BumpCharge>& t);

  /// Starts listening to the player-collision event.
  void onEnable() override;
  /// Stops listening.
  void onDisable() override;

  /// An impact of this object's vehicle with a collider tagged `obstacleTag` at a closing
  /// speed of at least `minImpactSpeed` calls Minuszece once.
  void impact(const md::Collision& collision);

  /// How fast the two sides close along the contact normal (the largest over the points);
  /// 0 when they part or slide.
  static float closingSpeed(const md::Collision& collision);

  std::string obstacleTag = "Obstacle";
  float minImpactSpeed = 3.0f;
};

}  // namespace game
