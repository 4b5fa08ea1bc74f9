/*
 * Ties each coin's object, trigger tag and stored flag together through one number from 1 to
 * kCoins. Creation reads the flags from the store and hides the coins already taken. A later
 * trigger contact finds its number by tag, hides that coin, stores the flag and credits the
 * wallet.
 */
#include "game/economy/coins.h"

#include <string>

#include "game/economy/money.h"
#include "game/scene_names.h"
#include "platform/core/preference_store.h"
#include "platform/core/world.h"

namespace game {

namespace {
// One string serves as both trigger tag and stored key, so a changed stem would lose track of
// coins already collected.
std::string keyOf(int number) { return md::numbered(Coins::kTagStem, number); }
std::string objectNameOf(int number) { return md::numbered(Coins::kNameStem, number); }
}  // namespace

void Coins::describe(md::TypeBuilder<Coins>& t) {
  t.about(
      "The stored coins, on the player's vehicle: a coin driven into pays 30 through the wallet on \"HudCanvas2\" "
      "and stays hidden for ever, its collection stored under \"coinN\".");
  t.fields("coin", &Coins::coin)
      .doc("1 = that coin collected; replaced by the stored \"coinN\" when created (any other value leaves it shown)");
  t.fields("Coin", &Coins::Coin)
      .doc("the coin object, whose trigger is tagged \"coinN\"; replaced by the object named \"CoinN\" when created, "
           "none when the scene has no such coin");
  t.field("Canvas", &Coins::Canvas)
      .doc("carries the wallet; replaced by the object named \"HudCanvas2\" when created");
  t.looksUp(md::Lookup::name(kHudWalletName, "the wallet stored coins pay into")
                .mustBeShown()
                .onlyOne()
                .carrying("Money")
                .onlyWhereTagged(kTagStem, "with stored coins", 1, kCoins));
}

void Coins::onCreate() {
  md::World& w = world();
  for (int n = 1; n <= kCoins; ++n) Coin[n] = w.find(objectNameOf(n));
  Canvas = w.find(kHudWalletName);
  for (int n = 1; n <= kCoins; ++n) {
    // The default of 0 keeps a coin shown when the store has no entry for it.
    coin[n] = w.store().getInt(keyOf(n), 0);
    if (coin[n] != 1) continue;
    // A scene without this coin has nothing to hide.
    if (md::SceneObject* shown = Coin[n].get()) shown->setActive(false);
  }
}

void Coins::onTriggerEnter(md::Collider& other) {
  const std::string& tag = other.object().tag();
  for (int n = 1; n <= kCoins; ++n) {
    // Whole strings are compared, so "coin12" matches only n = 12, never n = 1; a tag outside the
    // family falls through without effect.
    if (tag != keyOf(n)) continue;
    Coin[n]->setActive(false);
    coin[n] = 1;
    world().store().setInt(keyOf(n), 1);
    walletOn(*Canvas).Add30();
  }
}

}  // namespace game
