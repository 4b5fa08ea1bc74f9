/*
 * Offers a rewarded video and, once it is watched to the end, calls the wallet's unlock operation.
 */
#include "game/ads/rewarded_ad.h"

#include "game/ads/rewarded_video.h"
#include "platform/core/fault.h"
#include "platform/core/world.h"

namespace game {

void RewardedAd::describe(md::TypeBuilder<RewardedAd>& t) {
  t.field("moneyclass", &RewardedAd::moneyclass);
  t.op("ShowRewardedAd", &RewardedAd::ShowRewardedAd);
}

void RewardedAd::ShowRewardedAd() {
  // Capturing this is sound because showRewardedVideo drops the outcome once this component has
  // gone.
  showRewardedVideo(*this, [this](md::ShowResult result) { HandleShowResult(result); });
}

void RewardedAd::HandleShowResult(md::ShowResult result) {
  if (!rewardedVideoWatched(world().log(), result)) return;
  // The wallet's own unlock: no balance check, no charge.
  Money& wallet = *moneyclass;
  // Found by its registered name at run time, so renaming it there brings the fault below.
  const md::Operation* unlock = wallet.type().operation("BuyVehicle2");
  if (!unlock) throw md::Fault("Money has no operation 'BuyVehicle2'");
  unlock->call(wallet);
}

}  // namespace game
