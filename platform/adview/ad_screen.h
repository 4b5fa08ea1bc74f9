// What the simulated ad services show, drawn where a real network would draw it: the
// playing video as a full-screen card with its countdown and, once the placement allows it,
// a Skip control; the banner service's banner as a strip at the top; its interstitial as a
// card with a Close control. Taps on them go to the services as a player's would.
#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/registry.h"
#include "platform/ui/text.h"

namespace md {

class AdScreen : public Component {
 public:
  /// Scene-file fields and operations are documented at registration (docs/components.md).
  static void describe(TypeBuilder<AdScreen>& t);

  /// Shows and hides the cards and strip as the services stand, with their texts.
  void onUpdate() override;
  /// The player skips the playing video (when the placement allows it by now).
  void Skip();
  /// The player taps the banner.
  void TapBanner();
  /// The player taps the interstitial.
  void TapInterstitial();
  /// The player closes the interstitial.
  void CloseInterstitial();

  ObjectRef videoCard;
  ComponentRef<Text> videoText;
  ObjectRef skipButton;
  ObjectRef bannerStrip;
  ComponentRef<Text> bannerText;
  ObjectRef interstitialCard;
  ComponentRef<Text> interstitialText;
};

}  // namespace md
