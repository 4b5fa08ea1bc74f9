// The video ad service: interstitial videos of a default placement and videos of named
// placements that report how they ended. The game talks only to this interface; a real
// ad network's software could stand behind it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace md {

/// How a video of a named placement ended. A network may report values beyond these three
/// (a newer kind of outcome); a receiver that does not know a value ignores it.
enum class ShowResult : uint8_t { Failed = 0, Skipped = 1, Finished = 2 };

/// "failed", "skipped", "finished", or "other (N)" for a value beyond the three.
std::string describe(ShowResult result);

/// Receives the outcome of one shown video.
using ShowResultCallback = std::function<void(ShowResult)>;

class VideoAdService {
 public:
  virtual ~VideoAdService() = default;
  /// Starts the service for the game `gameId`; in test mode only test videos are served.
  virtual void initialise(const std::string& gameId, bool testMode) = 0;
  /// True when an interstitial of the default placement can be shown now.
  virtual bool isReady() = 0;
  /// True when a video of `placement` can be shown now.
  virtual bool isReady(const std::string& placement) = 0;
  /// Shows an interstitial of the default placement; no outcome is reported.
  virtual void show() = 0;
  /// Shows a video of `placement`; `onResult` is called exactly once, later (never inside
  /// this call), on the main thread.
  virtual void show(const std::string& placement, ShowResultCallback onResult) = 0;
};

}  // namespace md
