/*
 * Trades a watched video for vehicle 2. ShowRewardedAd only hands over a callback; the outcome
 * arrives later through it in HandleShowResult, where rewardedVideoWatched judges the result. A
 * result it turns down leaves the wallet uncalled, so vehicle 2 stays as it was.
 */
#include "game/garage/rewarded_ad.h"

#include "game/ads/rewarded_video.h"
#include "platform/core/world.h"

namespace game {

void RewardedAd::describe(md::TypeBuilder<RewardedAd>& t) {
  t.about(
      "The rewarded video for vehicle 2, on the showroom's vehicle-2 control: watched to the end, it unlocks "
      "vehicle 2 through the wallet's BuyVehicle2, without charge.");
  t.field("moneyclass", &RewardedAd::moneyclass).doc("the Money whose BuyVehicle2 unlocks vehicle 2");
  t.op("ShowRewardedAd", &RewardedAd::ShowRewardedAd)
      .doc("shows a \"rewardedVideo\" when one is ready; nothing happens, and nothing is said, otherwise");
}

void RewardedAd::ShowRewardedAd() {
  showRewardedVideo(*this, [this](md::ShowResult result) { HandleShowResult(result); });
}

void RewardedAd::HandleShowResult(md::ShowResult result) {
  // The wallet's own unlock: no balance check, no charge.
  if (rewardedVideoWatched(world().log(), result)) moneyclass->BuyVehicle2();
}

}  // namespace game
