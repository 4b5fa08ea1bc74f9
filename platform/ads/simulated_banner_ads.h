// The banner ad service of this build: no network, test ads only. Loads finish after the
// set time and succeed or fail as the ad settings say; a player's taps and closes come from
// the front-end (or the scenario runner). Its clock is the frames' unscaled time (frame
// step 1a), and every event is delivered at an advance, never inside the call causing it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/ad_settings.h"
#include "platform/ads/banner_ads.h"
#include "platform/core/services.h"

namespace md {

class SimulatedBannerAds : public BannerAdService, public ServiceClock {
 public:
  enum class Kind { Banner, Interstitial };

  explicit SimulatedBannerAds(BannerAdBehaviour behaviour);
  SimulatedBannerAds(const SimulatedBannerAds&) = delete;
  SimulatedBannerAds& operator=(const SimulatedBannerAds&) = delete;

  void initialise(const std::string& appId) override;
  std::unique_ptr<BannerView> createBanner(const std::string& unitId, BannerSize size,
                                           BannerPosition position) override;
  std::unique_ptr<InterstitialAd> createInterstitial(const std::string& unitId) override;
  /// Finishes the loads that are due and delivers the events.
  void advance(float unscaledDelta) override;

  /// The player taps the newest banner on screen: opened, left the application, closed.
  /// False when no banner is on screen.
  bool pressBanner();
  /// The player taps the interstitial on screen: left the application, closed. False when
  /// none is on screen.
  bool pressInterstitial();
  /// The player closes the interstitial on screen: closed. False when none is on screen.
  bool closeInterstitial();
  /// From now on loads of `kind` succeed (empty or no message) or fail with `message`,
  /// whatever the settings say.
  void pinLoadError(Kind kind, std::optional<std::string> message);

  /// Calls of initialise so far, and the application identifier of the last one.
  int initialisations() const { return initialisations_; }
  const std::string& appId() const { return appId_; }
  /// Loads of `kind` started so far (each a request to the network).
  int requests(Kind kind) const { return requests_[index(kind)]; }
  /// Interstitials shown so far.
  int interstitialShows() const { return interstitialShows_; }
  /// Banner views or interstitials of `kind` that exist now (created and not destroyed).
  int live(Kind kind) const;

  /// A banner a front-end draws: loaded and not destroyed.
  struct OnScreen {
    std::string unitId;
    BannerSize size;
    BannerPosition position;
  };
  std::vector<OnScreen> bannersOnScreen() const;
  /// The unit of the interstitial on screen, or empty when none is.
  std::string interstitialOnScreen() const;

 private:
  class View;
  class Page;
  enum class State { Empty, Loading, Loaded, LoadFailed, Showing, Done };
  enum class Event { Loaded, FailedToLoad, Opened, Closed, LeftApplication };
  struct Ad {
    Kind kind = Kind::Banner;
    std::string unitId;
    BannerSize size = BannerSize::Standard;
    BannerPosition position = BannerPosition::Top;
    AdEvents events;
    State state = State::Empty;
    double loadDoneAt = 0;
  };
  struct Pending {
    uint64_t id;
    Event event;
    std::string message;
  };

  static std::size_t index(Kind kind) { return kind == Kind::Banner ? 0 : 1; }
  uint64_t add(Ad ad);
  void load(uint64_t id);
  void showInterstitial(uint64_t id);
  // The newest ad of `kind` in `state`, or null.
  std::pair<const uint64_t, Ad>* newest(Kind kind, State state);
  void deliver(const Pending& p);

  BannerAdBehaviour behaviour_;
  std::optional<std::string> pinnedError_[2];  // set: pinned; empty text: loads succeed
  std::map<uint64_t, Ad> ads_;  // live, oldest first
  std::vector<Pending> due_;
  uint64_t nextId_ = 1;
  double now_ = 0;
  int initialisations_ = 0;
  std::string appId_;
  int requests_[2] = {0, 0};
  int interstitialShows_ = 0;
};

}  // namespace md
