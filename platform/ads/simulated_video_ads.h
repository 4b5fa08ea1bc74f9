// The video ad service of this build: no network, test videos only. Placements become
// ready, videos play and end, and outcomes are reported as the ad settings say; its clock
// is the frames' unscaled time (frame step 1a). One video plays at a time.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/ad_settings.h"
#include "platform/ads/video_ads.h"
#include "platform/core/services.h"

namespace md {

class SimulatedVideoAds : public VideoAdService, public ServiceClock {
 public:
  explicit SimulatedVideoAds(VideoAdBehaviour behaviour);

  void initialise(const std::string& gameId, bool testMode) override;
  bool isReady() override;
  bool isReady(const std::string& placement) override;
  /// Plays an interstitial when the default placement is ready and no video plays;
  /// otherwise the request is counted and dropped.
  void show() override;
  /// Plays a video when `placement` is ready and no video plays; otherwise, or when the
  /// placement's outcome is Failed, Failed is reported at the next advance.
  void show(const std::string& placement, ShowResultCallback onResult) override;
  /// Counts down the playing video and delivers the outcomes due.
  void advance(float unscaledDelta) override;

  /// The video on screen.
  struct Playing {
    std::string placement;  ///< empty for the default placement
    bool reportsResult;     ///< shown with a result callback (a rewarded video)
    double remaining;       ///< seconds until it ends by itself
    double length = 0;      ///< seconds it plays in all
    std::optional<double> skipAfter;  ///< seconds in from which the player may skip; empty: never
    /// True when the player may skip it now.
    bool skippable() const { return skipAfter && length - remaining >= *skipAfter; }
  };
  /// The video playing now, or null.
  const Playing* playing() const { return playing_ ? &playing_->shown : nullptr; }
  /// Ends the playing video now (its countdown has run out): its outcome is reported at
  /// the next advance. False when no video plays.
  bool finishPlaying();
  /// The player skips the playing video: Skipped is reported at the next advance (an
  /// interstitial simply closes). False when no video plays.
  bool skipPlaying();

  /// From now on the placement (empty: the default) is ready, or never, whatever its timing.
  void pinReady(const std::string& placement, bool ready);
  /// From now on videos of the named placement report `result`.
  void pinOutcome(const std::string& placement, ShowResult result);

  /// Readiness questions about the placement so far (empty: the default).
  int asks(const std::string& placement) const;
  /// Show requests of the placement so far, played or not (empty: the default).
  int shows(const std::string& placement) const;
  /// Calls of initialise so far.
  int initialisations() const { return initialisations_; }
  /// The game identifier and test mode of the last initialise.
  const std::string& gameId() const { return gameId_; }
  bool testMode() const { return testMode_; }

 private:
  struct Placement {
    PlacementBehaviour behaviour;
    double readyAt = 0;  // service time; meaningless when never ready
    std::optional<bool> pinned;
    int asks = 0;
    int shows = 0;
  };
  struct Video {
    Playing shown;
    ShowResultCallback onResult;
    ShowResult outcome;
  };
  struct Report {
    ShowResultCallback onResult;
    ShowResult result;
  };

  Placement& placement(const std::string& name);
  const Placement* find(const std::string& name) const;
  bool ready(const Placement& p) const;
  // Starts playing and begins loading the next video of the placement.
  void play(Placement& p, const std::string& name, ShowResultCallback onResult);

  VideoAdBehaviour behaviour_;
  std::map<std::string, Placement, std::less<>> placements_;  // "" is the default placement
  std::optional<Video> playing_;
  std::vector<Report> due_;  // reported at the next advance
  double now_ = 0;
  int initialisations_ = 0;
  std::string gameId_;
  bool testMode_ = false;
};

}  // namespace md
