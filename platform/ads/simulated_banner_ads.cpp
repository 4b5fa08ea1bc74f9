/*
 * Simulates banner views and interstitials as entries in one map keyed by id, moved through their
 * states by loads, shows, presses and the clock. The handles given to the game hold an id and a
 * reference to the service, with no ad state of their own. Calls set a due time or queue events;
 * advance moves the clock, settles the loads that have come due and then runs the handlers, which
 * may call back into the service.
 */
#include "platform/ads/simulated_banner_ads.h"

#include <exception>
#include <utility>

namespace md {

namespace {
// Sums of float frame times drift a little; a moment this close counts as reached.
constexpr double kSlack = 1e-6;
}  // namespace

// The handles the game holds; destroying one takes its ad away.
class SimulatedBannerAds::View : public BannerView {
 public:
  View(SimulatedBannerAds& service, uint64_t id) : service_(service), id_(id) {}
  ~View() override { service_.ads_.erase(id_); }
  // The entry lasts as long as its handle, since only a handle's destructor erases from the map,
  // so at() finds it.
  void setEvents(AdEvents events) override { service_.ads_.at(id_).events = std::move(events); }
  void load() override { service_.load(id_); }

 private:
  SimulatedBannerAds& service_;
  uint64_t id_;
};

class SimulatedBannerAds::Page : public InterstitialAd {
 public:
  Page(SimulatedBannerAds& service, uint64_t id) : service_(service), id_(id) {}
  ~Page() override { service_.ads_.erase(id_); }
  void setEvents(AdEvents events) override { service_.ads_.at(id_).events = std::move(events); }
  void load() override { service_.load(id_); }
  bool isLoaded() const override { return service_.ads_.at(id_).state == State::Loaded; }
  void show() override { service_.showInterstitial(id_); }

 private:
  SimulatedBannerAds& service_;
  uint64_t id_;
};

SimulatedBannerAds::SimulatedBannerAds(BannerAdBehaviour behaviour) : behaviour_(std::move(behaviour)) {}

void SimulatedBannerAds::initialise(const std::string& appId) {
  ++initialisations_;
  appId_ = appId;
}

std::unique_ptr<BannerView> SimulatedBannerAds::createBanner(const std::string& unitId, BannerSize size,
                                                             BannerPosition position) {
  Ad ad;
  ad.kind = Kind::Banner;
  ad.unitId = unitId;
  ad.size = size;
  ad.position = position;
  return std::make_unique<View>(*this, add(std::move(ad)));
}

std::unique_ptr<InterstitialAd> SimulatedBannerAds::createInterstitial(const std::string& unitId) {
  Ad ad;
  ad.kind = Kind::Interstitial;
  ad.unitId = unitId;
  return std::make_unique<Page>(*this, add(std::move(ad)));
}

uint64_t SimulatedBannerAds::add(Ad ad) {
  // Ids rise from 1 and are not reused, so the map's order is creation order and a queued event
  // cannot reach a later ad by mistake.
  const uint64_t id = nextId_++;
  ads_.emplace(id, std::move(ad));
  return id;
}

void SimulatedBannerAds::load(uint64_t id) {
  Ad& ad = ads_.at(id);
  ++requests_[index(ad.kind)];
  // Loading again restarts the wait whatever the state was: a banner on screen drops out of
  // bannersOnScreen until the new load succeeds, and a second load before the first finishes leads
  // to one event, not two.
  ad.state = State::Loading;
  ad.loadDoneAt = now_ + behaviour_.loadSeconds;
}

void SimulatedBannerAds::showInterstitial(uint64_t id) {
  Ad& ad = ads_.at(id);
  if (ad.state != State::Loaded) return;
  ad.state = State::Showing;
  ++interstitialShows_;
  due_.push_back({id, Event::Opened, {}});
}

void SimulatedBannerAds::advance(float unscaledDelta) {
  now_ += unscaledDelta;
  // What was due before this advance, then the loads finishing now; anything a handler
  // causes below is delivered at the next advance.
  std::vector<Pending> events;
  events.swap(due_);
  for (auto& [id, ad] : ads_) {
    // With a load made at 2.0 and loadSeconds 1.0, the due time is 3.0; a clock of 2.9999995 plus
    // the slack passes it and counts.
    if (ad.state != State::Loading || now_ + kSlack < ad.loadDoneAt) continue;
    const std::string& configured =
        ad.kind == Kind::Banner ? behaviour_.bannerLoadError : behaviour_.interstitialLoadError;
    const std::optional<std::string>& pinned = pinnedError_[index(ad.kind)];
    const std::string error = pinned ? *pinned : configured;
    ad.state = error.empty() ? State::Loaded : State::LoadFailed;
    events.push_back({id, error.empty() ? Event::Loaded : Event::FailedToLoad, error});
  }
  // Handlers run after the walk over ads_, because one may create or destroy ads and so change
  // that map. The first exception is held back until the end so that the later events are still
  // delivered.
  std::exception_ptr first;
  for (const Pending& p : events) {
    try {
      deliver(p);
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
}

void SimulatedBannerAds::deliver(const Pending& p) {
  auto it = ads_.find(p.id);
  if (it == ads_.end()) return;  // destroyed since: its events go with it
  // A copy: the handler may replace the handlers, or destroy the ad, while it runs.
  const AdEvents events = it->second.events;
  switch (p.event) {
    case Event::Loaded:
      if (events.loaded) events.loaded();
      break;
    case Event::FailedToLoad:
      if (events.failedToLoad) events.failedToLoad(p.message);
      break;
    case Event::Opened:
      if (events.opened) events.opened();
      break;
    case Event::Closed:
      if (events.closed) events.closed();
      break;
    case Event::LeftApplication:
      if (events.leftApplication) events.leftApplication();
      break;
  }
}

bool SimulatedBannerAds::pressBanner() {
  auto* banner = newest(Kind::Banner, State::Loaded);
  if (!banner) return false;
  // The three arrive in this order at the next advance. The banner's state stays Loaded, so it
  // remains on screen and can be tapped again.
  for (Event e : {Event::Opened, Event::LeftApplication, Event::Closed}) due_.push_back({banner->first, e, {}});
  return true;
}

bool SimulatedBannerAds::pressInterstitial() {
  auto* page = newest(Kind::Interstitial, State::Showing);
  if (!page) return false;
  // Set at once although the events come later: another press or close before the next advance no
  // longer finds this page, so Closed is queued once per show.
  page->second.state = State::Done;
  for (Event e : {Event::LeftApplication, Event::Closed}) due_.push_back({page->first, e, {}});
  return true;
}

bool SimulatedBannerAds::closeInterstitial() {
  auto* page = newest(Kind::Interstitial, State::Showing);
  if (!page) return false;
  page->second.state = State::Done;
  due_.push_back({page->first, Event::Closed, {}});
  return true;
}

void SimulatedBannerAds::pinLoadError(Kind kind, std::optional<std::string> message) {
  // An absent message is stored as empty text, not as no pin, so a kind once pinned does not go
  // back to the settings.
  pinnedError_[index(kind)] = message.value_or("");
}

int SimulatedBannerAds::live(Kind kind) const {
  int n = 0;
  for (const auto& [id, ad] : ads_)
    if (ad.kind == kind) ++n;
  return n;
}

std::vector<SimulatedBannerAds::OnScreen> SimulatedBannerAds::bannersOnScreen() const {
  std::vector<OnScreen> out;
  for (const auto& [id, ad] : ads_)
    if (ad.kind == Kind::Banner && ad.state == State::Loaded) out.push_back({ad.unitId, ad.size, ad.position});
  return out;
}

std::string SimulatedBannerAds::interstitialOnScreen() const {
  for (auto it = ads_.rbegin(); it != ads_.rend(); ++it)
    if (it->second.kind == Kind::Interstitial && it->second.state == State::Showing) return it->second.unitId;
  return {};
}

std::pair<const uint64_t, SimulatedBannerAds::Ad>* SimulatedBannerAds::newest(Kind kind, State state) {
  // Walking backwards meets the highest id first, which is the newest ad. The pointer returned
  // stays valid until that ad is erased.
  for (auto it = ads_.rbegin(); it != ads_.rend(); ++it)
    if (it->second.kind == kind && it->second.state == state) return &*it;
  return nullptr;
}

}  // namespace md
