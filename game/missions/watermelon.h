// A cargo piece in the load bed: it becomes a child of the player's vehicle when it falls
// into the bed and, once it leaves the bed, makes the device vibrate and goes 3 s later.
// Its rigid body stays dynamic throughout: the bed's floor and walls carry it (docs/cargo.md).
#pragma once

#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/core/routine.h"
#include "platform/physics/collider.h"

namespace game {

class Watermelon : public md::Component {
 public:
  /// No fields (docs/components.md).
  static void describe(md::TypeBuilder<Watermelon>& t);

  /// Into the load bed ("BackTruck"): becomes a child of the vehicle tagged "Player", keeping its world pose.
  void onTriggerEnter(md::Collider& other) override;
  /// Out of the load bed: one vibration, and removal 3 s later whatever happens meanwhile.
  void onTriggerExit(md::Collider& other) override;

  /// Seconds from leaving the bed to removal.
  static constexpr double kLostSeconds = 3;

 private:
  md::Routine removeLater();
};

}  // namespace game
