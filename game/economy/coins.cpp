#include "game/economy/coins.h"

#include <cstddef>
#include <string>

#include "game/economy/money.h"
#include "platform/core/world.h"
#include "platform/store/preference_store.h"

namespace game {

namespace {
constexpr const char* kWalletObject = "HudCanvas2";

// "coin<N>" is both the trigger's tag and the stored key; "Coin<N>" names the object.
std::string keyOf(int number) { return "coin" + std::to_string(number); }
std::string objectNameOf(int number) { return "Coin" + std::to_string(number); }
std::size_t slot(int number) { return static_cast<std::size_t>(number - 1); }
}  // namespace

void Coins::describe(md::TypeBuilder<Coins>& t) {
  for (int n = 1; n <= kCoins; ++n)
    t.field<int32_t>(keyOf(n), [n](Coins& c) -> int32_t& { return c.coin[slot(n)]; });
  for (int n = 1; n <= kCoins; ++n)
    t.field<md::ObjectRef>(objectNameOf(n), [n](Coins& c) -> md::ObjectRef& { return c.Coin[slot(n)]; });
  t.field("Canvas", &Coins::Canvas);
}

void Coins::onCreate() {
  md::World& w = world();
  for (int n = 1; n <= kCoins; ++n) Coin[slot(n)] = w.find(objectNameOf(n));
  Canvas = w.find(kWalletObject);
  for (int n = 1; n <= kCoins; ++n) {
    coin[slot(n)] = w.store().getInt(keyOf(n), 0);
    if (coin[slot(n)] != 1) continue;
    // A scene without this coin has nothing to hide.
    if (md::SceneObject* shown = Coin[slot(n)].get()) shown->setActive(false);
  }
}

void Coins::onTriggerEnter(md::Collider& other) {
  const std::string& tag = other.object().tag();
  for (int n = 1; n <= kCoins; ++n) {
    if (tag != keyOf(n)) continue;
    Coin[slot(n)]->setActive(false);
    coin[slot(n)] = 1;
    world().store().setInt(keyOf(n), 1);
    walletOn(*Canvas).Add30();
  }
}

}  // namespace game
