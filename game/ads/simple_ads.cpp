/*
 * Starts the video ad service, then runs a routine that polls it until one interstitial can be
 * shown. Other components can show further ones through ShowVideoAd, which does not affect the
 * routine.
 */
#include "game/ads/simple_ads.h"

#include "game/ads/ad_services.h"
#include "platform/ads/ad_settings.h"
#include "platform/ads/video_ads.h"
#include "platform/core/world.h"

namespace game {

namespace {
constexpr bool kTestMode = true;  // this game serves test videos only
}  // namespace

void SimpleAds::describe(md::TypeBuilder<SimpleAds>& t) {
  t.about(
      "The scene-start interstitial, on HudCanvas2: starts the video ad service with the setting "
      "\"ads.video.gameId\" in test mode and shows an interstitial as soon as one is ready, asking once a frame.");
  t.op("ShowVideoAd", &SimpleAds::ShowVideoAd)
      .doc("shows an interstitial of the default placement at once, without asking whether one is ready");
}

void SimpleAds::onStart() {
  // Must precede the routine, which queries the service from its first pass.
  videoAdsOf(world()).initialise(adIdentifier(world(), md::kVideoGameIdSetting), kTestMode);
  start(ShowAdWhenReady());
}

void SimpleAds::ShowVideoAd() { videoAdsOf(world()).show(); }

md::Routine SimpleAds::ShowAdWhenReady() {
  for (;;) {
    md::VideoAdService& ads = videoAdsOf(world());
    if (ads.isReady()) {
      ads.show();
      // Ends the routine, so it shows at most one ad.
      co_return;
    }
    // Without this wait the loop would never give the frame back.
    co_await md::nextFrame();
  }
}

}  // namespace game
