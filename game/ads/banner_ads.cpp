/*
 * Keeps one banner and one interstitial alive for a menu scene and logs what happens to them.
 * Starting the component initialises the service and makes both requests; each later request
 * destroys the ad it replaces, along with that ad's handlers. Showing the interstitial is a
 * separate step that depends on an earlier request having finished loading.
 */
#include "game/ads/banner_ads.h"

#include <string>

#include "game/ads/ad_services.h"
#include "platform/ads/ad_settings.h"
#include "platform/core/world.h"
#include "platform/log/debug_log.h"
#include "platform/log/printable.h"

namespace game {

namespace {

// One set of log texts per kind of ad, so that logging() can build the handlers for both.
struct EventLines {
  const char* loaded;
  const char* failedToLoad;  // followed by the service's message
  const char* opened;
  const char* closed;
  const char* leftApplication;
};

constexpr EventLines kBannerLines{
    "HandleAdLoaded event received",
    "HandleFailedToReceiveAd event received with message: ",
    "HandleAdOpened event received",
    "HandleAdClosed event received",
    "HandleAdLeftApplication event received",
};

constexpr EventLines kInterstitialLines{
    "HandleInterstitialLoaded event received",
    "HandleInterstitialFailedToLoad event received with message: ",
    "HandleInterstitialOpened event received",
    "HandleInterstitialClosed event received",
    "HandleInterstitialLeftApplication event received",
};

// Handlers that write each event's line at information level, guarded as calls into `owner`
// (which holds the ad, so the handlers never outlive it).
md::AdEvents logging(md::Component& owner, const EventLines& lines) {
  // Each handler below holds its own copy of this lambda, while the owner is held by reference and
  // must outlive them. The lines are copied too, but they are only pointers to string literals,
  // which last for the whole program.
  auto say = [&owner](std::string line) {
    owner.world().guarded(owner, "ad event", [&] { owner.world().log().info(std::move(line)); });
  };
  md::AdEvents events;
  events.loaded = [say, lines] { say(lines.loaded); };
  // The message is the network's text: escaped, so the line stays one readable line.
  events.failedToLoad = [say, lines](const std::string& message) { say(lines.failedToLoad + md::printable(message)); };
  events.opened = [say, lines] { say(lines.opened); };
  events.closed = [say, lines] { say(lines.closed); };
  events.leftApplication = [say, lines] { say(lines.leftApplication); };
  return events;
}

}  // namespace

void BannerAds::describe(md::TypeBuilder<BannerAds>& t) {
  t.about(
      "The banner placement of the menus: starts the banner ad service with the setting \"ads.banner.appId\", "
      "shows a standard banner at the top of the screen and loads an interstitial ahead; each event of either "
      "writes its line to the debug log. Both go with the component's scene.");
  t.op("ShowAds", &BannerAds::ShowAds).doc("requests a banner, then an interstitial");
  t.op("RequestBanner", &BannerAds::RequestBanner)
      .doc("replaces the banner: the old view goes, a new one of unit \"ads.banner.bannerUnit\" loads");
  t.op("RequestInterstitial", &BannerAds::RequestInterstitial)
      .doc("replaces the interstitial: the old one goes, a new one of unit \"ads.banner.interstitialUnit\" loads");
  t.op("ShowInterstitial", &BannerAds::ShowInterstitial)
      .doc("shows the interstitial when it has finished loading, and logs \"Interstitial showed\"; nothing otherwise");
}

void BannerAds::onStart() {
  // The service is initialised before anything is requested from it. An empty app id throws here,
  // so neither request is made.
  bannerAdsOf(world()).initialise(adIdentifier(world(), md::kBannerAppIdSetting));
  RequestBanner();
  RequestInterstitial();
}

void BannerAds::RequestBanner() {
  md::BannerAdService& ads = bannerAdsOf(world());
  // Service and unit are both obtained before the old banner is dropped, so a fault in either
  // lookup leaves the current one in place.
  const std::string unit = adIdentifier(world(), md::kBannerUnitSetting);
  // Assignment alone would create the new view while the old one still existed; resetting first
  // means the two never overlap.
  bannerView_.reset();
  bannerView_ = ads.createBanner(unit, md::BannerSize::Standard, md::BannerPosition::Top);
  // Attached before load(), so that an event raised during loading already finds its handler.
  bannerView_->setEvents(logging(*this, kBannerLines));
  bannerView_->load();
}

void BannerAds::RequestInterstitial() {
  md::BannerAdService& ads = bannerAdsOf(world());
  const std::string unit = adIdentifier(world(), md::kInterstitialUnitSetting);
  // As with the banner, the old ad goes before its successor is created. If creation throws, the
  // pointer stays null, which ShowInterstitial accepts.
  interstitial_.reset();
  interstitial_ = ads.createInterstitial(unit);
  interstitial_->load();
  interstitial_->setEvents(logging(*this, kInterstitialLines));
}

void BannerAds::ShowAds() {
  RequestBanner();
  RequestInterstitial();
}

void BannerAds::ShowInterstitial() {
  // The pointer is null until a request has succeeded, and a requested ad may still be loading;
  // both cases return without a log line.
  if (!interstitial_ || !interstitial_->isLoaded()) return;
  interstitial_->show();
  // Written as soon as show() returns, independently of the line the opened event writes.
  world().log().info("Interstitial showed");
}

}  // namespace game
