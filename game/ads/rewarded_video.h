// The rewarded video that the vehicle-2 control and the wallet both offer: shown only when
// ready, its outcome logged with the line and level the player's support relies on.
#pragma once

#include <functional>

#include "platform/ads/video_ads.h"

namespace md {
class Component;
class DebugLog;
}  // namespace md

namespace game {

/// The placement of every rewarded video.
inline constexpr const char* kRewardedPlacement = "rewardedVideo";

/// Shows a rewarded video when one is ready, nothing otherwise. Its outcome goes to
/// `handler`, guarded as a call into `owner`, unless `owner` has gone by then.
void showRewardedVideo(md::Component& owner, std::function<void(md::ShowResult)> handler);

/// Logs the outcome's line at its level (nothing for an outcome beyond the three known);
/// true only when the video was watched to the end.
bool rewardedVideoWatched(md::DebugLog& log, md::ShowResult result);

}  // namespace game
