// The cargo cycle on the player's vehicle: finds the load and delivery markers, and at each
// physics step in a marker's trigger loads a cargo piece or starts the delivery, with the
// timed steps that bring the markers back and hide the delivery marker.
#pragma once

#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/family.h"
#include "platform/core/ref.h"
#include "platform/core/registry.h"
#include "platform/core/routine.h"
#include "platform/physics/collider.h"

namespace game {

class LoadWatermelon : public md::Component {
 public:
  /// Fields are documented at registration (docs/components.md).
  static void describe(md::TypeBuilder<LoadWatermelon>& t);

  /// The marker lookup: finds "Load1" ... "Load4", "Deliver" (and hides it) and
  /// "SpawnWatermelon1". A name that finds nothing shown keeps the reference it had.
  void onEnable() override;
  /// The stay pass: a shown load point's trigger loads a piece, the delivery marker's
  /// trigger starts a delivery wait.
  void onTriggerStay(md::Collider& other) override;

  /// Seconds until every load marker is shown again after a load.
  static constexpr double kReloadSeconds = 60;
  /// Seconds until a delivery wait hides the delivery marker.
  static constexpr double kDeliverySeconds = 5;

  md::TemplateRef Watermelon;
  md::Numbered<md::ObjectRef, 1, 4> LoadIcon;  // LoadIcon1 ... LoadIcon4
  md::ObjectRef DeliveryIcon;
  md::ObjectRef Arrow;
  md::ObjectRef Arrowinterior;
  md::ObjectRef SpawnWatermelon1;

 private:
  void load(int point);
  void deliver();
  void showLoadIcons();
  md::Routine reloadWait();
  md::Routine deliveryWait();
};

}  // namespace game
