// Speed radars: every contact with a "HighwaySpeed" or "RuralSpeed" collider costs 200 and
// sounds the siren; the radar switches off 4 s of game time after its first fine, and each
// fine within those 4 s starts a switch-off of its own.
#include "game/police/radar.h"

#include <gtest/gtest.h>

#include "platform/audio/audio_source.h"
#include "police_test_support.h"

namespace {

using policetest::ChaseWorld;
using policetest::framesFor;
using policetest::kFrame;

class RadarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    md::World::Batch b(cw.w());
    wallet = &ChaseWorld::canvas(b);
    wallet->policechase = false;  // only the radar moves the balance here
    wallet->Cash = 100;
    md::SceneObject& radarObject = b.create("Radar");
    siren = &radarObject.add<md::AudioSource>();
    radar = &radarObject.add<game::Radar>();
    radar->moneyclass = wallet;
    radar->policesiren = siren;
    b.commit();
    cw.tw.frames(1, kFrame);
  }
  void seconds(double s) { cw.tw.frames(framesFor(s), kFrame); }
  bool radarShown() const { return radar->object().activeSelf(); }

  ChaseWorld cw;
  game::Money* wallet = nullptr;
  md::AudioSource* siren = nullptr;
  game::Radar* radar = nullptr;
};

TEST_F(RadarTest, EitherSpeedZoneCostsTwoHundredAndSoundsTheSiren) {
  radar->onTriggerEnter(cw.tw.taggedCollider("HighwaySpeed"));
  EXPECT_EQ(wallet->Cash, -100);
  EXPECT_EQ(cw.tw.store.getInt("Cash", 0), -100);
  EXPECT_EQ(siren->plays(), 1);
  radar->onTriggerEnter(cw.tw.taggedCollider("RuralSpeed"));
  EXPECT_EQ(wallet->Cash, -300);
  EXPECT_EQ(siren->plays(), 2);
  EXPECT_TRUE(radarShown());
}

TEST_F(RadarTest, OtherTagsAndLetterCaseCostNothing) {
  for (const char* tag : {"highwayspeed", "RURALSPEED", "Player", "Police", "Untagged", "HighwaySpeed "})
    radar->onTriggerEnter(cw.tw.taggedCollider(tag));
  seconds(5);
  EXPECT_EQ(wallet->Cash, 100);
  EXPECT_EQ(siren->plays(), 0);
  EXPECT_TRUE(radarShown());
}

TEST_F(RadarTest, HiddenFourSecondsAfterTheFirstFineWithEveryContactMeanwhileFined) {
  md::Collider& zone = cw.tw.taggedCollider("HighwaySpeed");
  radar->onTriggerEnter(zone);
  seconds(2);
  radar->onTriggerEnter(zone);
  EXPECT_EQ(wallet->Cash, -300);
  seconds(2 - 2 * kFrame);
  EXPECT_TRUE(radarShown());
  seconds(3 * kFrame);
  // The first switch-off ended the second's with it: nothing more happens.
  EXPECT_FALSE(radarShown());
  EXPECT_FALSE(radar->isLive());
  seconds(5);
  EXPECT_EQ(wallet->Cash, -300);
  EXPECT_EQ(siren->plays(), 2);
  EXPECT_EQ(cw.tw.errors(), 0u);
}

TEST_F(RadarTest, TheSwitchOffWaitsWhilePaused) {
  radar->onTriggerEnter(cw.tw.taggedCollider("RuralSpeed"));
  seconds(3);
  cw.w().setTimeScale(0);
  cw.tw.frames(framesFor(10), kFrame);
  EXPECT_TRUE(radarShown());
  cw.w().setTimeScale(1);
  seconds(1.1);
  EXPECT_FALSE(radarShown());
}

}  // namespace
