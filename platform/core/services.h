// The services a world hands to its components. Each sits behind a small interface with a
// real implementation and a test double.
#pragma once

namespace md {

class PreferenceStore;
class DebugLog;
class Device;
class Settings;
class Audio;
class VideoAdService;
class BannerAdService;
class PlayerSettings;

struct Services {
  PreferenceStore* store = nullptr;
  DebugLog* log = nullptr;
  Device* device = nullptr;
  const Settings* settings = nullptr;
  Audio* audio = nullptr;
  VideoAdService* videoAds = nullptr;
  BannerAdService* bannerAds = nullptr;
  /// The player's settings; null: the defaults (headless runs, tests).
  PlayerSettings* playerSettings = nullptr;
};

/// A service whose own clock runs with the frames (the simulated ad services): the world
/// advances it at step 1a, and it delivers what fell due then, on the main thread.
class ServiceClock {
 public:
  virtual ~ServiceClock() = default;
  /// Advances by the frame's unscaled time and delivers the results and events now due.
  virtual void advance(float unscaledDelta) = 0;
};

}  // namespace md
