// The simulated banner service: loads that finish later, events in order and only for ads
// that still exist, interstitials shown once, and the player's taps and closes.
#include "platform/ads/simulated_banner_ads.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Kind = md::SimulatedBannerAds::Kind;

// Each ad made with these settings loads in half a second. 0.5 and 0.25 are exact in binary, so
// the tests can stop exactly halfway through a load and exactly at its end. A message given for
// one kind makes loads of that kind fail with it and leaves the other kind alone.
md::BannerAdBehaviour behaviour(std::string bannerError = "", std::string interstitialError = "") {
  md::BannerAdBehaviour b;
  b.loadSeconds = 0.5;
  b.bannerLoadError = std::move(bannerError);
  b.interstitialLoadError = std::move(interstitialError);
  return b;
}

// Handlers that write down every event, with its message.
md::AdEvents recording(std::vector<std::string>& into) {
  // The handlers hold a reference to `into`, so the vector must outlive the ad that keeps them.
  // The tests declare their vectors before the ads for that reason.
  md::AdEvents e;
  e.loaded = [&into] { into.push_back("loaded"); };
  e.failedToLoad = [&into](const std::string& m) { into.push_back("failed: " + m); };
  e.opened = [&into] { into.push_back("opened"); };
  e.closed = [&into] { into.push_back("closed"); };
  e.leftApplication = [&into] { into.push_back("left"); };
  return e;
}

using Events = std::vector<std::string>;

TEST(SimulatedBannerAdsTest, ABannerLoadsAfterTheSetTimeAndIsThenOnScreen) {
  md::SimulatedBannerAds ads(behaviour());
  Events events;
  auto view = ads.createBanner("top-unit", md::BannerSize::Standard, md::BannerPosition::Top);
  view->setEvents(recording(events));
  EXPECT_EQ(ads.live(Kind::Banner), 1);
  // live() counts ads that exist and requests() counts loads asked for, so creating a banner
  // raises only the first.
  EXPECT_EQ(ads.requests(Kind::Banner), 0);
  view->load();
  EXPECT_EQ(ads.requests(Kind::Banner), 1);
  ads.advance(0.25f);
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(ads.bannersOnScreen().empty());
  ads.advance(0.25f);
  EXPECT_EQ(events, Events{"loaded"});
  ASSERT_EQ(ads.bannersOnScreen().size(), 1u);
  EXPECT_EQ(ads.bannersOnScreen()[0].unitId, "top-unit");
  EXPECT_EQ(ads.bannersOnScreen()[0].position, md::BannerPosition::Top);
  // Five more seconds bring neither a second "loaded" nor a reload: one load gives one event.
  ads.advance(5);
  EXPECT_EQ(events, Events{"loaded"});
}

TEST(SimulatedBannerAdsTest, LoadsFailWithTheMessageOfTheSettingsOrOfThePin) {
  md::SimulatedBannerAds ads(behaviour("No fill", ""));
  Events bannerEvents, pageEvents;
  auto view = ads.createBanner("b", md::BannerSize::Standard, md::BannerPosition::Top);
  auto page = ads.createInterstitial("i");
  view->setEvents(recording(bannerEvents));
  page->setEvents(recording(pageEvents));
  view->load();
  page->load();
  ads.advance(0.5f);
  EXPECT_EQ(bannerEvents, Events{"failed: No fill"});
  EXPECT_EQ(pageEvents, Events{"loaded"});
  EXPECT_TRUE(ads.bannersOnScreen().empty());

  // A pinned nullopt means success and outranks the "No fill" of the settings. It does not merely
  // remove a pin, or the banner would fail a second time.
  ads.pinLoadError(Kind::Banner, std::nullopt);
  ads.pinLoadError(Kind::Interstitial, "Network error");
  view->load();
  // Loading again gives up the page that was ready, so isLoaded() turns false before the new
  // result is known, and the failure leaves nothing to show.
  page->load();
  EXPECT_FALSE(page->isLoaded());  // loading again
  ads.advance(0.5f);
  EXPECT_EQ(bannerEvents, (Events{"failed: No fill", "loaded"}));
  EXPECT_EQ(pageEvents, (Events{"loaded", "failed: Network error"}));
  EXPECT_FALSE(page->isLoaded());
}

TEST(SimulatedBannerAdsTest, HandlersSetAfterTheLoadStillHearItsEvent) {
  md::SimulatedBannerAds ads(behaviour());
  Events events;
  auto page = ads.createInterstitial("i");
  page->load();
  // The load is already under way here. Its event goes to the handlers in place when the load
  // ends, not to those in place when load() was called.
  page->setEvents(recording(events));
  ads.advance(1);
  EXPECT_EQ(events, Events{"loaded"});
  EXPECT_TRUE(page->isLoaded());
}

TEST(SimulatedBannerAdsTest, ADestroyedAdLeavesTheScreenAndItsEventsGoWithIt) {
  md::SimulatedBannerAds ads(behaviour());
  Events events;
  auto view = ads.createBanner("b", md::BannerSize::Standard, md::BannerPosition::Top);
  view->setEvents(recording(events));
  view->load();
  ads.advance(0.5f);
  // The press is accepted, but its opened, left and closed events wait for the next advance.
  ASSERT_TRUE(ads.pressBanner());
  // Destroying the view before that advance drops the waiting events, so "loaded" stays the only
  // entry.
  view.reset();
  EXPECT_EQ(ads.live(Kind::Banner), 0);
  ads.advance(0.5f);
  EXPECT_EQ(events, Events{"loaded"});
  EXPECT_TRUE(ads.bannersOnScreen().empty());
  EXPECT_FALSE(ads.pressBanner());
}

TEST(SimulatedBannerAdsTest, AHandlerMayDestroyItsOwnAd) {
  md::SimulatedBannerAds ads(behaviour());
  std::unique_ptr<md::BannerView> view = ads.createBanner("b", md::BannerSize::Standard, md::BannerPosition::Top);
  int calls = 0;
  md::AdEvents e;
  // This runs inside advance(), which must cope with the ad vanishing under it. The count goes up
  // before the reset, so the handler touches nothing once its ad is gone.
  e.loaded = [&] {
    ++calls;
    view.reset();
  };
  e.opened = [&] { ++calls; };
  view->setEvents(e);
  view->load();
  ads.advance(0.5f);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(view, nullptr);
  EXPECT_EQ(ads.live(Kind::Banner), 0);
}

TEST(SimulatedBannerAdsTest, AnInterstitialShowsOnceLoadedAndReportsThePlayersActions) {
  md::SimulatedBannerAds ads(behaviour());
  Events events;
  auto page = ads.createInterstitial("page-unit");
  page->setEvents(recording(events));
  // The ignored show is not counted either: interstitialShows() is still 1 after the real one
  // below.
  page->show();  // nothing loaded: nothing shown
  page->load();
  EXPECT_FALSE(page->isLoaded());
  ads.advance(0.5f);
  EXPECT_TRUE(page->isLoaded());
  // A page that is loaded but not yet shown cannot be closed.
  EXPECT_FALSE(ads.closeInterstitial());

  page->show();
  EXPECT_FALSE(page->isLoaded());  // one show per load
  EXPECT_EQ(ads.interstitialShows(), 1);
  // The page is on screen as soon as show() returns, while its "opened" event comes only with the
  // next advance.
  EXPECT_EQ(ads.interstitialOnScreen(), "page-unit");
  EXPECT_EQ(events, Events{"loaded"});
  ads.advance(0.1f);
  EXPECT_EQ(events, (Events{"loaded", "opened"}));
  ASSERT_TRUE(ads.closeInterstitial());
  EXPECT_EQ(ads.interstitialOnScreen(), "");
  ads.advance(0.1f);
  EXPECT_EQ(events, (Events{"loaded", "opened", "closed"}));

  page->load();
  ads.advance(0.5f);
  page->show();
  // No advance lies between show and press, so opened, left and closed all fall due at the same
  // advance and must keep that order. The press also takes the page off the screen, which is why a
  // second press finds nothing.
  ASSERT_TRUE(ads.pressInterstitial());
  EXPECT_FALSE(ads.pressInterstitial());
  ads.advance(0.1f);
  EXPECT_EQ(events, (Events{"loaded", "opened", "closed", "loaded", "opened", "left", "closed"}));
  EXPECT_EQ(ads.requests(Kind::Interstitial), 2);
}

TEST(SimulatedBannerAdsTest, PressingABannerOpensItLeavesAndComesBack) {
  md::SimulatedBannerAds ads(behaviour());
  Events older, newer;
  auto first = ads.createBanner("b", md::BannerSize::Standard, md::BannerPosition::Top);
  // Both banners share a unit id, so events must be routed by ad object and not by id.
  auto second = ads.createBanner("b", md::BannerSize::Standard, md::BannerPosition::Top);
  first->setEvents(recording(older));
  second->setEvents(recording(newer));
  EXPECT_FALSE(ads.pressBanner());  // none loaded yet
  first->load();
  second->load();
  ads.advance(0.5f);
  // With two banners on screen the later one takes the press. Here the second was both created and
  // loaded last, so the test does not settle which of the two decides.
  ASSERT_TRUE(ads.pressBanner());
  EXPECT_EQ(newer, Events{"loaded"});
  ads.advance(0.1f);
  EXPECT_EQ(newer, (Events{"loaded", "opened", "left", "closed"}));
  EXPECT_EQ(older, Events{"loaded"});
}

TEST(SimulatedBannerAdsTest, InitialiseRecordsTheApplication) {
  md::SimulatedBannerAds ads(behaviour());
  ads.initialise("app-1");
  EXPECT_EQ(ads.initialisations(), 1);
  EXPECT_EQ(ads.appId(), "app-1");
}

}  // namespace
