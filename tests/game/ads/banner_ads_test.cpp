// The menus' banner placement: service started, a banner and an interstitial requested,
// each replaced by the next request, every event's line logged, and both gone with the
// component.
#include "game/ads/banner_ads.h"

#include <gtest/gtest.h>

#include "support/test_world.h"

namespace {

using Kind = md::SimulatedBannerAds::Kind;

// Settings are stored before the world is made, and the component is only added in SetUp: its
// onStart runs in the first frame. Each test therefore calls tw.frames(1) itself and can still
// change a setting before that. From then on the tests call the component, let frames pass, and
// read the result from the simulated service and the log.
class BannerAdsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tw.settings.set("ads.banner.appId", "app-under-test");
    tw.settings.set("ads.banner.bannerUnit", "banner-unit");
    tw.settings.set("ads.banner.interstitialUnit", "interstitial-unit");
    tw.withGameTypes().make();
    holder = &tw.world->createObject("BannerAds");
    ads = &holder->add<game::BannerAds>();
  }
  // Runs frames until the loads made so far (1 s each) have finished.
  void loaded() { tw.frames(61); }
  md::SimulatedBannerAds& service() { return tw.bannerAds; }
  // Counts lines at Info level only, so the right text at another level does not match.
  std::size_t info(const std::string& line) const { return tw.log.count(line, md::LogLevel::Info); }

  mdtest::TestWorld tw;
  md::SceneObject* holder = nullptr;
  game::BannerAds* ads = nullptr;
};

TEST_F(BannerAdsTest, StartsTheServiceAndRequestsABannerAtTheTopAndAnInterstitial) {
  tw.frames(1);
  EXPECT_EQ(service().initialisations(), 1);
  EXPECT_EQ(service().appId(), "app-under-test");
  EXPECT_EQ(service().requests(Kind::Banner), 1);
  EXPECT_EQ(service().requests(Kind::Interstitial), 1);
  // At 60 frames a second the 61 frames cover the 1 s load with one frame to spare.
  loaded();
  EXPECT_EQ(info("HandleAdLoaded event received"), 1u);
  EXPECT_EQ(info("HandleInterstitialLoaded event received"), 1u);
  ASSERT_EQ(service().bannersOnScreen().size(), 1u);
  EXPECT_EQ(service().bannersOnScreen()[0].unitId, "banner-unit");
  EXPECT_EQ(service().bannersOnScreen()[0].size, md::BannerSize::Standard);
  EXPECT_EQ(service().bannersOnScreen()[0].position, md::BannerPosition::Top);
}

TEST_F(BannerAdsTest, EachRequestReplacesTheOldAd) {
  // The first frame makes one request of each kind, ShowAds repeats both, and the two single calls
  // bring each kind to 3.
  tw.frames(1);
  ads->ShowAds();
  ads->RequestBanner();
  ads->RequestInterstitial();
  EXPECT_EQ(service().requests(Kind::Banner), 3);
  EXPECT_EQ(service().requests(Kind::Interstitial), 3);
  // Of three requests per kind only the newest is still alive; the earlier two were destroyed when
  // they were replaced.
  EXPECT_EQ(service().live(Kind::Banner), 1);
  EXPECT_EQ(service().live(Kind::Interstitial), 1);
  loaded();
  // The replaced ones were destroyed before their loads finished: one line each.
  EXPECT_EQ(info("HandleAdLoaded event received"), 1u);
  EXPECT_EQ(info("HandleInterstitialLoaded event received"), 1u);
}

TEST_F(BannerAdsTest, ShowInterstitialShowsOnlyALoadedOne) {
  tw.frames(1);
  // Only one frame has passed and a load takes 1 s, so there is nothing to show yet and the call
  // must do nothing.
  ads->ShowInterstitial();
  EXPECT_EQ(service().interstitialShows(), 0);
  EXPECT_EQ(info("Interstitial showed"), 0u);
  loaded();
  ads->ShowInterstitial();
  EXPECT_EQ(service().interstitialShows(), 1);
  EXPECT_EQ(info("Interstitial showed"), 1u);
  ads->ShowInterstitial();  // shown already: nothing loaded until the next request
  EXPECT_EQ(service().interstitialShows(), 1);
  tw.frames(1);
  EXPECT_EQ(info("HandleInterstitialOpened event received"), 1u);
}

TEST_F(BannerAdsTest, EveryEventWritesItsLine) {
  tw.frames(1);
  loaded();
  // The order matters: the interstitial must have loaded before it can be shown, and must be
  // showing before it can be pressed.
  ads->ShowInterstitial();
  tw.frames(1);
  ASSERT_TRUE(service().pressInterstitial());
  ASSERT_TRUE(service().pressBanner());
  tw.frames(1);
  // Counting exactly one of each catches a handler attached twice as well as one that was left
  // out.
  for (const char* line : {"HandleAdOpened event received", "HandleAdClosed event received",
                           "HandleAdLeftApplication event received", "HandleInterstitialOpened event received",
                           "HandleInterstitialClosed event received",
                           "HandleInterstitialLeftApplication event received"})
    EXPECT_EQ(info(line), 1u) << line;

  // The pins decide how the next loads end, so they are set before ShowAds makes fresh requests.
  service().pinLoadError(Kind::Banner, "No fill");
  service().pinLoadError(Kind::Interstitial, "Network error");
  ads->ShowAds();
  loaded();
  EXPECT_EQ(info("HandleFailedToReceiveAd event received with message: No fill"), 1u);
  EXPECT_EQ(info("HandleInterstitialFailedToLoad event received with message: Network error"), 1u);
  // A failed load is reported at Info level and must not count as an error.
  EXPECT_EQ(tw.errors(), 0u);

  service().pinLoadError(Kind::Banner, "line one\nline two");
  ads->RequestBanner();
  loaded();
  // The line break in the message has to appear as a backslash and an n, which keeps the event on
  // a single log line.
  EXPECT_EQ(tw.log.lines().back().text, "HandleFailedToReceiveAd event received with message: line one\\nline two");
}

TEST_F(BannerAdsTest, TheAdsGoWithTheComponent) {
  tw.frames(1);
  // Taken while both loads are still running, so a line written by a late event would change the
  // count.
  const std::size_t before = tw.log.lines().size();
  tw.world->remove(*holder);
  // Removal takes effect at the end of a frame, so one has to run before the live ads are counted.
  tw.frames(1);
  EXPECT_EQ(service().live(Kind::Banner), 0);
  EXPECT_EQ(service().live(Kind::Interstitial), 0);
  // Runs past the time at which the loads would have finished, to show that no event reaches the
  // removed component.
  loaded();
  EXPECT_EQ(tw.log.lines().size(), before);
}

TEST_F(BannerAdsTest, WithoutAnIdentifierTheFaultNamesTheSetting) {
  // Replaces the value from SetUp in time, because onStart reads it only in the frame that
  // follows.
  tw.settings.set("ads.banner.bannerUnit", "");
  tw.frames(1);
  EXPECT_EQ(tw.log.lines().back().text,
            "BannerAds on 'BannerAds' failed in onStart: setting 'ads.banner.bannerUnit' holds no identifier");
  // The fault ends onStart before a banner is requested.
  EXPECT_EQ(service().requests(Kind::Banner), 0);
}

}  // namespace
