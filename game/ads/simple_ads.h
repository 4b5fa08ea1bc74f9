// The scene-start interstitial, on the free-driving HUD (HudCanvas2): starts the video ad
// service and shows an interstitial as soon as one is ready. The delivery-exit placement
// (ShowAdsFinish) shows its interstitials through this component too.
#pragma once

#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/core/routine.h"

namespace game {

class SimpleAds : public md::Component {
 public:
  /// No scene-file fields; the operation is documented at registration (docs/components.md).
  /// Reads the setting "ads.video.gameId" once before the first frame.
  static void describe(md::TypeBuilder<SimpleAds>& t);

  /// Starts the video service in test mode, then the wait for the scene-start interstitial.
  void onStart() override;

  /// Shows an interstitial of the default placement at once, without asking if one is ready.
  void ShowVideoAd();

  /// Asks once a frame whether an interstitial is ready; shows the first one, then ends.
  /// No time limit: it ends at the latest with the component.
  md::Routine ShowAdWhenReady();
};

}  // namespace game
