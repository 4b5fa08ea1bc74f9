// The banner ad service: banner views on screen and full-screen interstitials, each loaded
// with a default request and reporting its events to the handlers registered on it. The
// game talks only to these interfaces; a real ad network's software could stand behind them.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace md {

/// The handlers of one banner view or interstitial; an empty one is not called. Every
/// event arrives later than the call that caused it, on the main thread.
struct AdEvents {
  std::function<void()> loaded;
  std::function<void(const std::string& message)> failedToLoad;
  std::function<void()> opened;
  std::function<void()> closed;
  std::function<void()> leftApplication;
};

/// The sizes of banner view the game asks for.
enum class BannerSize {
  Standard,  ///< 320 x 50
};

/// Where on the screen a banner view sits.
enum class BannerPosition {
  Top,
};

/// A banner view; destroying it takes it off the screen and drops its pending events.
class BannerView {
 public:
  virtual ~BannerView() = default;
  /// Replaces the event handlers; events not yet delivered go to the new ones.
  virtual void setEvents(AdEvents events) = 0;
  /// Loads an ad with a default request; shown once loaded.
  virtual void load() = 0;
};

/// A full-screen interstitial; destroying it drops its pending events.
class InterstitialAd {
 public:
  virtual ~InterstitialAd() = default;
  /// Replaces the event handlers; events not yet delivered go to the new ones.
  virtual void setEvents(AdEvents events) = 0;
  /// Loads an ad with a default request.
  virtual void load() = 0;
  /// True once an ad has loaded and until it is shown.
  virtual bool isLoaded() const = 0;
  /// Shows the loaded ad (nothing when none has loaded).
  virtual void show() = 0;
};

class BannerAdService {
 public:
  virtual ~BannerAdService() = default;
  /// Starts the service for the application `appId`.
  virtual void initialise(const std::string& appId) = 0;
  /// A new, empty banner view of ad unit `unitId`. It must not outlive the service.
  virtual std::unique_ptr<BannerView> createBanner(const std::string& unitId, BannerSize size,
                                                   BannerPosition position) = 0;
  /// A new, empty interstitial of ad unit `unitId`. It must not outlive the service.
  virtual std::unique_ptr<InterstitialAd> createInterstitial(const std::string& unitId) = 0;
};

}  // namespace md
