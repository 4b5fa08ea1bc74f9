// The pay promised for the current load, on the player's vehicle: 130 at each load point,
// less 10 for each Minuszece, paid through the wallet at the delivery point.
#pragma once

#include <cstdint>

#include "game/economy/money.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/registry.h"
#include "platform/physics/collider.h"

namespace game {

class PendingMoney : public md::Component {
 public:
  /// Fields and operations are documented at registration (docs/components.md).
  static void describe(md::TypeBuilder<PendingMoney>& t);

  /// The pending pass: a load point sets the pay to 130; the delivery point pays it.
  void onTriggerEnter(md::Collider& other) override;
  /// Lowers the pending pay by 10, with no lower bound.
  void Minuszece();

  /// The pay a load promises.
  static constexpr int32_t kLoadPay = 130;

  int32_t pendingmoney = 0;
  md::ComponentRef<Money> moneyclass;

 private:
  void pay();
};

}  // namespace game
