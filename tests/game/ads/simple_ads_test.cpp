// The scene-start interstitial: the service started once, readiness asked once a frame,
// the first ready interstitial shown and no more asking.
#include "game/ads/simple_ads.h"

#include <gtest/gtest.h>

#include "support/test_world.h"

namespace {

// SetUp only adds the component; the first frame starts it, which starts the service, and its wait
// then asks about readiness. Tests pin readiness before running frames, as the first question
// already comes in that first frame.
class SimpleAdsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tw.settings.set("ads.video.gameId", "game-under-test");
    tw.withGameTypes().make();
    hud = &tw.world->createObject("HudCanvas2");
    ads = &hud->add<game::SimpleAds>();
  }
  md::SimulatedVideoAds& service() { return tw.videoAds; }

  mdtest::TestWorld tw;
  md::SceneObject* hud = nullptr;
  game::SimpleAds* ads = nullptr;
};

TEST_F(SimpleAdsTest, StartsTheServiceInTestModeBeforeTheFirstFrame) {
  EXPECT_EQ(service().initialisations(), 0);
  tw.frames(1);
  EXPECT_EQ(service().initialisations(), 1);
  EXPECT_EQ(service().gameId(), "game-under-test");
  EXPECT_TRUE(service().testMode());
  tw.frames(5);
  // Six frames in all, and the service was still started only once.
  EXPECT_EQ(service().initialisations(), 1);
}

TEST_F(SimpleAdsTest, AsksOnceAFrameAndShowsTheFirstReadyInterstitialOnly) {
  service().pinReady("", false);
  tw.frames(10);
  // Ten frames give ten questions, so the asking begins in the same frame as the start.
  EXPECT_EQ(service().asks(""), 10);
  EXPECT_EQ(service().shows(""), 0);

  service().pinReady("", true);
  tw.frames(1);
  // The eleventh question gets a yes and the show follows in that same frame; the count then stays
  // at 11.
  EXPECT_EQ(service().asks(""), 11);
  EXPECT_EQ(service().shows(""), 1);
  tw.frames(30);
  EXPECT_EQ(service().asks(""), 11);
  EXPECT_EQ(service().shows(""), 1);
}

TEST_F(SimpleAdsTest, ANeverReadyPlacementIsAskedAboutEveryFrameAndNeverShown) {
  service().pinReady("", false);
  // 600 frames are 10 s, and in that time the wait neither gives up nor slows down.
  tw.frames(600);
  EXPECT_EQ(service().asks(""), 600);
  EXPECT_EQ(service().shows(""), 0);
  EXPECT_EQ(tw.errors(), 0u);
}

TEST_F(SimpleAdsTest, WithTheServicesTimingTheInterstitialComesOnceItIsReady) {
  // 3 s are 180 frames, so after 179 the placement is one frame short.
  tw.frames(179);  // the default placement is ready after 3 s
  EXPECT_EQ(service().shows(""), 0);
  tw.frames(1);
  EXPECT_EQ(service().shows(""), 1);
  // Stops here if nothing is playing, since the next line dereferences the pointer.
  ASSERT_NE(service().playing(), nullptr);
  EXPECT_EQ(service().playing()->placement, "");
}

TEST_F(SimpleAdsTest, ShowVideoAdShowsAtOnceReadyOrNot) {
  service().pinReady("", false);
  // No frame has run, so the component's own wait has not begun and both shows come from these
  // direct calls, which skip the readiness question.
  ads->ShowVideoAd();
  ads->ShowVideoAd();
  EXPECT_EQ(service().shows(""), 2);
  EXPECT_EQ(service().asks(""), 0);
}

TEST_F(SimpleAdsTest, TheWaitEndsWithItsComponent) {
  service().pinReady("", false);
  tw.frames(3);
  tw.world->remove(*hud);
  tw.frames(3);  // still asked in the frame whose end removes it
  // Three questions before the removal and one in the frame that completes it make 4; the two
  // later frames add none.
  EXPECT_EQ(service().asks(""), 4);
}

TEST_F(SimpleAdsTest, WithoutAGameIdentifierTheFaultNamesTheSetting) {
  tw.settings.set("ads.video.gameId", "");
  tw.frames(2);
  // Two frames but one error: a failed start is not tried again in the next frame.
  ASSERT_EQ(tw.errors(), 1u);
  EXPECT_EQ(tw.log.lines().back().text,
            "SimpleAds on 'HudCanvas2' failed in onStart: setting 'ads.video.gameId' holds no identifier");
  EXPECT_EQ(service().initialisations(), 0);
}

}  // namespace
