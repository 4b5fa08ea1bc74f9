// Pickup coins: pay 100 to any collider, hide themselves and play the coin sound.
#include "game/economy/coincash.h"

#include <gtest/gtest.h>

#include "game/economy/money.h"
#include "platform/audio/audio_source.h"
#include "support/test_world.h"

namespace {

// Drives a pickup coin by calling its trigger handler directly. The wallet and the sound source
// sit on one canvas object, which the coin has to find by itself during its first frame, so a test
// creates its coins, runs a frame and only then touches them. The outcome is read from the wallet,
// the coin object and the sound source.
class CoincashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tw.withGameTypes().make();
    md::SceneObject& canvas = tw.world->createObject("HudCanvas");
    wallet = &canvas.add<game::Money>();
    wallet->Cashtext = &tw.world->createObject("CashText", &canvas).add<md::Text>();
    sound = &canvas.add<md::AudioSource>();
    sound->length = 5;
  }

  game::Coincash& pickupCoin() { return tw.world->createObject("PickupCoin").add<game::Coincash>(); }

  md::Collider& toucher(const std::string& tag) { return tw.taggedCollider(tag); }

  mdtest::TestWorld tw;
  game::Money* wallet = nullptr;
  md::AudioSource* sound = nullptr;
};

TEST_F(CoincashTest, PaysAHundredHidesItselfAndPlaysTheSound) {
  game::Coincash& coin = pickupCoin();
  tw.frames(1);
  // Stops the test if the coin has not found the wallet's object, since the checks below would
  // then mean little.
  ASSERT_EQ(coin.Canvas.get(), &wallet->object());
  coin.onTriggerEnter(toucher("Player"));
  EXPECT_EQ(wallet->Cash, 100);
  EXPECT_EQ(tw.store.getInt("Cash", 0), 100);
  EXPECT_FALSE(coin.object().activeSelf());
  EXPECT_EQ(sound->plays(), 1);
  EXPECT_EQ(tw.audio.clipsStarted(), 1);
  EXPECT_EQ(tw.errors(), 0u);
}

TEST_F(CoincashTest, AnyColliderCollectsAndASecondPickupRestartsTheSound) {
  game::Coincash& first = pickupCoin();
  game::Coincash& second = pickupCoin();
  game::Coincash& third = pickupCoin();
  tw.frames(1);
  first.onTriggerEnter(toucher("Police"));
  second.onTriggerEnter(toucher("Untagged"));
  third.onTriggerEnter(toucher("Watermelon"));
  EXPECT_EQ(wallet->Cash, 300);
  EXPECT_EQ(sound->plays(), 3);
  // No frame passes between the pickups, so the first starts the sound and the other two restart
  // it.
  EXPECT_EQ(sound->restarts(), 2);
  for (game::Coincash* c : {&first, &second, &third}) EXPECT_FALSE(c->object().activeSelf());
}

}  // namespace
