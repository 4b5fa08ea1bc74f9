// The rewarded video for vehicle 2, on the showroom's vehicle-2 control: a video watched
// to the end unlocks vehicle 2 through the wallet, without charge.
#pragma once

#include "game/economy/money.h"
#include "platform/ads/video_ads.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/registry.h"

namespace game {

class RewardedAd : public md::Component {
 public:
  /// Scene-file fields and operations are documented at registration (docs/components.md).
  static void describe(md::TypeBuilder<RewardedAd>& t);

  /// Shows a rewarded video when one is ready; nothing happens, and nothing is said, otherwise.
  void ShowRewardedAd();
  /// The video's outcome: logged; when finished, vehicle 2 is unlocked.
  void HandleShowResult(md::ShowResult result);

  md::ComponentRef<Money> moneyclass;
};

}  // namespace game
