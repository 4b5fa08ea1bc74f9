// A cargo piece at the delivery point: pays 10 into the wallet on HudCanvas2, logs the
// delivery and removes the piece.
#pragma once

#include "game/economy/money.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/registry.h"
#include "platform/physics/collider.h"

namespace game {

class DeliverWatermelon : public md::Component {
 public:
  /// Fields are documented at registration (docs/components.md).
  static void describe(md::TypeBuilder<DeliverWatermelon>& t);

  /// The wallet lookup: the Money on the object named "HudCanvas2".
  void onStart() override;
  /// Into the delivery marker's trigger ("Deliver"), while shown and not already going:
  /// removal, 10 into the wallet, and "Am ajuns la destinatie" in the debug log.
  void onTriggerEnter(md::Collider& other) override;

  /// The debug-log line of a delivered piece.
  static constexpr const char* kDeliveredLine = "Am ajuns la destinatie";

  md::ComponentRef<Money> moneyclass;
  md::ObjectRef HudCanvas2;
};

}  // namespace game
