// The ad settings (docs/settings.md): the identifiers the game hands to the ad services,
// and how the simulated services behave. Every "ads." setting is checked once, at start.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/ads/video_ads.h"

namespace md {

class Settings;

// Identifiers the game passes to the services (read by the game's ad components).
inline constexpr const char* kVideoGameIdSetting = "ads.video.gameId";
inline constexpr const char* kBannerAppIdSetting = "ads.banner.appId";
inline constexpr const char* kBannerUnitSetting = "ads.banner.bannerUnit";
inline constexpr const char* kInterstitialUnitSetting = "ads.banner.interstitialUnit";

/// How one placement of the simulated video service behaves.
struct PlacementBehaviour {
  /// Seconds after the program starts, and after each show, until the placement is ready
  /// (again); empty: never ready.
  std::optional<double> readyAfter = 3.0;
  /// Seconds a video plays before it ends by itself.
  double length = 5.0;
  /// What a video shown with a result callback reports; Failed is reported without playing.
  ShowResult outcome = ShowResult::Finished;
  /// Seconds into a video from which the player may skip it; empty: never.
  std::optional<double> skipAfter = 5.0;
};

/// The simulated video service: the default placement and the named ones the settings list.
/// A named placement they do not list is never ready.
struct VideoAdBehaviour {
  PlacementBehaviour interstitial;
  std::map<std::string, PlacementBehaviour, std::less<>> named;
};

/// The simulated banner service.
struct BannerAdBehaviour {
  /// Seconds from a load until its loaded or failed-to-load event.
  double loadSeconds = 1.0;
  /// When not empty, every banner load fails with this message.
  std::string bannerLoadError;
  /// When not empty, every interstitial load fails with this message.
  std::string interstitialLoadError;
};

struct AdSettings {
  VideoAdBehaviour video;
  BannerAdBehaviour banner;
};

/// Reads and checks every "ads." setting: a setting of no known name, an empty identifier
/// or a bad value throws std::runtime_error naming the file and the setting.
AdSettings readAdSettings(const Settings& settings);

/// "finished", "skipped", "failed" or "other" (a value beyond the three); empty otherwise.
std::optional<ShowResult> parseShowResult(const std::string& word);

/// An outcome beyond the three a receiver knows, as a newer network might report.
inline constexpr ShowResult kOtherShowResult{3};

}  // namespace md
