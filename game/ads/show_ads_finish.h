// The delivery-exit interstitial, on the player's vehicle: every time the vehicle's
// contact with the delivery marker ("Deliver") ends, an interstitial is requested.
#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/registry.h"
#include "platform/physics/collider.h"

namespace game {

class ShowAdsFinish : public md::Component {
 public:
  /// Scene-file fields are documented at registration (docs/components.md).
  static void describe(md::TypeBuilder<ShowAdsFinish>& t);

  /// Finds the HUD that carries SimpleAds.
  void onStart() override;
  /// On leaving a trigger tagged exactly "Deliver": shows an interstitial, ready or not.
  void onTriggerExit(md::Collider& other) override;

  md::ObjectRef Canvas;
};

}  // namespace game
