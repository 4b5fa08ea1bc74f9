// The banner placement of the menus: a standard banner at the top of the screen, and an
// interstitial of the banner service loaded ahead for ShowInterstitial. Every event of
// either only writes its line to the debug log.
#pragma once

#include <memory>

#include "platform/ads/banner_ads.h"
#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace game {

class BannerAds : public md::Component {
 public:
  /// No scene-file fields; the operations are documented at registration (docs/components.md).
  /// Reads the settings "ads.banner.appId" once before the first frame and
  /// "ads.banner.bannerUnit", "ads.banner.interstitialUnit" at each request.
  static void describe(md::TypeBuilder<BannerAds>& t);

  /// Starts the banner service, then requests a banner and an interstitial.
  void onStart() override;

  /// Replaces the banner: the old view goes, a new one at the top of the screen loads.
  void RequestBanner();
  /// Replaces the interstitial: the old one goes, a new one loads.
  void RequestInterstitial();
  /// Requests a banner, then an interstitial.
  void ShowAds();
  /// Shows the interstitial when it has finished loading; nothing otherwise.
  void ShowInterstitial();

 private:
  // The banner and the interstitial live until the next request, or until this component
  // goes with its scene: held by nothing else, they would pile up on the screen.
  std::unique_ptr<md::BannerView> bannerView_;
  std::unique_ptr<md::InterstitialAd> interstitial_;
};

}  // namespace game
