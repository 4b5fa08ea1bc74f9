// The stored coins, on the player's vehicle: each numbered coin pays once, ever, and stays
// hidden in every later visit.
#pragma once

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/family.h"
#include "platform/core/ref.h"
#include "platform/core/registry.h"
#include "platform/physics/collider.h"

namespace game {

class Coins : public md::Component {
 public:
  /// Fields are documented at registration (docs/components.md).
  static void describe(md::TypeBuilder<Coins>& t);

  /// Finds the coins and the wallet, and hides the coins already collected.
  void onCreate() override;
  /// Collects the coin whose trigger carries the tag "coin<N>": hides it, stores it, pays 30.
  void onTriggerEnter(md::Collider& other) override;

  static constexpr int kCoins = 30;
  /// "coin<N>" is both a coin trigger's tag and its stored key; "Coin<N>" names its object.
  static constexpr const char* kTagStem = "coin";
  static constexpr const char* kNameStem = "Coin";

  md::Numbered<int32_t, 1, kCoins> coin;        // coin1 ... coin30
  md::Numbered<md::ObjectRef, 1, kCoins> Coin;  // Coin1 ... Coin30
  md::ObjectRef Canvas;
};

}  // namespace game
