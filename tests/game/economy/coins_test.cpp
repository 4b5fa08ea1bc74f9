// Stored coins: loaded and hidden at creation, collected once for ever through their tags.
#include "game/economy/coins.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/economy/money.h"
#include "support/test_world.h"

namespace {

// Tests a component that loads thirty coin flags from the store, hides the coins already collected
// and pays for new ones. A test may seed the store first, then creates the coin objects and, last,
// the vehicle; touching is imitated by handing a tagged collider to the trigger handler. No test
// here runs a frame, so loading, lookup and hiding have to be complete when the component has been
// added.
class CoinsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tw.withGameTypes().make();
    wallet = &tw.world->createObject("HudCanvas2").add<game::Money>();
  }

  /// Builds the coin objects of these numbers, then the vehicle that collects them.
  game::Coins& spawnVehicle(const std::vector<int>& numbers) {
    // The objects must exist before the component is added, because its references are checked
    // without a frame in between.
    for (int n : numbers) coinObject[n] = &tw.world->createObject("Coin" + std::to_string(n));
    return tw.world->createObject("Player").add<game::Coins>();
  }
  game::Coins& spawnVehicleWithAllCoins() {
    std::vector<int> all;
    for (int n = 1; n <= 30; ++n) all.push_back(n);
    return spawnVehicle(all);
  }

  md::Collider& trigger(const std::string& tag) { return tw.taggedCollider(tag); }

  mdtest::TestWorld tw;
  game::Money* wallet = nullptr;
  // Indexed by coin number; slot 0 stays null, as does the slot of any coin a test did not spawn.
  md::SceneObject* coinObject[31] = {};
};

TEST_F(CoinsTest, FreshStoreShowsEveryCoinAndFindsTheWallet) {
  game::Coins& coins = spawnVehicleWithAllCoins();
  for (int n = 1; n <= 30; ++n) {
    SCOPED_TRACE(n);
    EXPECT_TRUE(coinObject[n]->activeSelf());
    EXPECT_EQ(coins.Coin[n].get(), coinObject[n]);
    EXPECT_EQ(coins.coin[n], 0);
  }
  EXPECT_EQ(coins.Canvas.get(), &wallet->object());
  // Creation only reads: missing flags count as 0 and are not written back.
  EXPECT_EQ(tw.store.writes(), 0);
}

TEST_F(CoinsTest, CollectingACoinHidesItStoresItAndPaysThirtyOnce) {
  game::Coins& coins = spawnVehicleWithAllCoins();
  coins.onTriggerEnter(trigger("coin7"));
  EXPECT_FALSE(coinObject[7]->activeSelf());
  EXPECT_EQ(coins.coin[7], 1);
  EXPECT_EQ(tw.store.getInt("coin7", 0), 1);
  EXPECT_EQ(wallet->Cash, 30);
  EXPECT_EQ(tw.store.getInt("Cash", 0), 30);
  EXPECT_EQ(tw.audio.clipsStarted(), 0);  // stored coins make no sound
  for (int n = 1; n <= 30; ++n) EXPECT_EQ(coinObject[n]->activeSelf(), n != 7) << n;
}

TEST_F(CoinsTest, EveryNumberIsCollectedThroughItsOwnTagOnly) {
  // Coin 11 included; "coin1" must not also take coins 10 to 19.
  game::Coins& coins = spawnVehicleWithAllCoins();
  for (int n = 1; n <= 30; ++n) {
    SCOPED_TRACE(n);
    coins.onTriggerEnter(trigger("coin" + std::to_string(n)));
    // Coins are taken in ascending order, so after coin 11 the balance is 330, coins 1 to 11 are
    // hidden and 12 to 30 still show.
    EXPECT_EQ(wallet->Cash, 30 * n);
    EXPECT_EQ(tw.store.getInt("coin" + std::to_string(n), 0), 1);
    for (int m = 1; m <= 30; ++m) EXPECT_EQ(coinObject[m]->activeSelf(), m > n) << m;
  }
}

TEST_F(CoinsTest, TagsThatAreNotCoinsDoNothing) {
  game::Coins& coins = spawnVehicleWithAllCoins();
  // Near misses in letter case, zero padding, range and trailing space: the tag has to match
  // exactly.
  for (const char* tag : {"Coin7", "COIN7", "coin07", "coin0", "coin31", "coin", "coin7 ", "Player"}) {
    SCOPED_TRACE(tag);
    coins.onTriggerEnter(trigger(tag));
  }
  EXPECT_EQ(wallet->Cash, 0);
  EXPECT_EQ(tw.store.writes(), 0);
  for (int n = 1; n <= 30; ++n) EXPECT_TRUE(coinObject[n]->activeSelf()) << n;
}

TEST_F(CoinsTest, OnlyAStoredOneHidesACoinAtCreation) {
  tw.store.setInt("coin7", 1);
  tw.store.setInt("coin11", 1);
  tw.store.setInt("coin8", 2);
  tw.store.setInt("Coin9", 1);  // a different key
  game::Coins& coins = spawnVehicleWithAllCoins();
  EXPECT_FALSE(coinObject[7]->activeSelf());
  EXPECT_FALSE(coinObject[11]->activeSelf());
  EXPECT_TRUE(coinObject[8]->activeSelf());
  EXPECT_TRUE(coinObject[9]->activeSelf());
  EXPECT_EQ(coins.coin[7], 1);
  // The flag keeps the stored value as it is, although only 1 hides the coin.
  EXPECT_EQ(coins.coin[8], 2);
  EXPECT_EQ(coins.coin[9], 0);
}

TEST_F(CoinsTest, CoinNumbersWithoutAnObjectAreSkipped) {
  tw.store.setInt("coin3", 1);
  tw.store.setInt("coin5", 1);
  // Coin 3 has a stored flag and an object, coin 20 only an object, and coin 5 only a flag.
  game::Coins& coins = spawnVehicle({3, 20});
  EXPECT_EQ(tw.errors(), 0u);
  EXPECT_FALSE(coinObject[3]->activeSelf());
  EXPECT_TRUE(coinObject[20]->activeSelf());
  EXPECT_FALSE(coins.Coin[5]);
  EXPECT_EQ(coins.coin[5], 1);  // still loaded

  coins.onTriggerEnter(trigger("coin20"));
  EXPECT_FALSE(coinObject[20]->activeSelf());
  EXPECT_EQ(wallet->Cash, 30);
}

TEST_F(CoinsTest, SceneFieldsNameEachCoinByItsOwnNumber) {
  // Values other than 1 leave every coin shown, so each number's own value shows through.
  for (int n = 1; n <= 30; ++n) tw.store.setInt("coin" + std::to_string(n), 100 + n);
  game::Coins& coins = spawnVehicleWithAllCoins();
  const md::TypeInfo& type = coins.type();
  for (int n = 1; n <= 30; ++n) {
    SCOPED_TRACE(n);
    const md::FieldInfo* flag = type.field("coin" + std::to_string(n));
    const md::FieldInfo* object = type.field("Coin" + std::to_string(n));
    ASSERT_NE(flag, nullptr);
    ASSERT_NE(object, nullptr);
    // Coin 7 must give 107; a field bound to a neighbour's slot would give another number.
    EXPECT_EQ(std::get<int32_t>(flag->get(coins)), 100 + n);
    EXPECT_EQ(std::get<md::SceneObject*>(object->get(coins)), coinObject[n]);
  }
  for (const char* outside : {"coin0", "coin31", "Coin0", "Coin31"}) EXPECT_EQ(type.field(outside), nullptr) << outside;
  // Thirty flags and thirty object references make 60, and one further field completes the count.
  EXPECT_EQ(type.fields().size(), 61u);
}

}  // namespace
