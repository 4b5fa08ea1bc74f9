// The stored coins, on the player's vehicle: each numbered coin pays once, ever, and stays
// hidden in every later visit.
#pragma once

#include <array>
#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/registry.h"
#include "platform/physics/collider.h"

namespace game {

class Coins : public md::Component {
 public:
  /// Scene-file fields (all replaced when the component is created):
  ///   "coin1" ... "coin30"  whole number  1 = coin collected; loaded from the stored
  ///                                       "coin1" ... "coin30"          default 0
  ///   "Coin1" ... "Coin30"  object        the coin objects; looked up by those names,
  ///                                       empty when the scene has none default none
  ///   "Canvas"              object        carries the wallet; the object named
  ///                                       "HudCanvas2"                  default none
  static void describe(md::TypeBuilder<Coins>& t);

  /// Finds the coins and the wallet, and hides the coins already collected.
  void onCreate() override;
  /// Collects the coin whose trigger carries the tag "coin<N>": hides it, stores it, pays 30.
  void onTriggerEnter(md::Collider& other) override;

  static constexpr int kCoins = 30;

  std::array<int32_t, kCoins> coin{};   // coin1 ... coin30
  std::array<md::ObjectRef, kCoins> Coin;  // Coin1 ... Coin30
  md::ObjectRef Canvas;
};

}  // namespace game
