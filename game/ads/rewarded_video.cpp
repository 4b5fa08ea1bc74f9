#include "game/ads/rewarded_video.h"

#include <utility>

#include "game/ads/ad_services.h"
#include "platform/core/ref.h"
#include "platform/core/world.h"
#include "platform/log/debug_log.h"

namespace game {

void showRewardedVideo(md::Component& owner, std::function<void(md::ShowResult)> handler) {
  md::VideoAdService& ads = videoAdsOf(owner.world());
  if (!ads.isReady(kRewardedPlacement)) return;  // the player is told nothing
  // Nothing tracks the request: a second show before this outcome starts a second one.
  md::ComponentRef<md::Component> self(&owner);
  ads.show(kRewardedPlacement, [self, handler = std::move(handler)](md::ShowResult result) {
    md::Component* receiver = self.get();
    if (!receiver) return;  // left with its scene while the video played
    receiver->world().guarded(*receiver, "HandleShowResult", [&] { handler(result); });
  });
}

bool rewardedVideoWatched(md::DebugLog& log, md::ShowResult result) {
  switch (result) {
    case md::ShowResult::Failed:
      log.error("The ad failed to be shown.");
      return false;
    case md::ShowResult::Skipped:
      log.info("The ad was skipped before reaching the end.");
      return false;
    case md::ShowResult::Finished:
      log.info("The ad was successfully shown.");
      return true;
  }
  return false;  // an outcome this game does not know: nothing to say, nothing to grant
}

}  // namespace game
