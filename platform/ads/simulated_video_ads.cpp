/*
 * Simulates a video ad service on a clock that moves only in advance. A show request may start the
 * single playing video or queue a report; advance counts that video down, turns its end into a
 * report and then calls the receivers, so none is called from inside show. finishPlaying and
 * skipPlaying change the playing video but leave its end to the next advance.
 */
#include "platform/ads/simulated_video_ads.h"

#include <exception>
#include <utility>

namespace md {

namespace {
// Sums of float frame times drift a little; a moment this close counts as reached.
constexpr double kSlack = 1e-6;
}  // namespace

SimulatedVideoAds::SimulatedVideoAds(VideoAdBehaviour behaviour) : behaviour_(std::move(behaviour)) {
  // Timings count from the program's start: the service is made with it.
  placement("");
  for (const auto& [name, b] : behaviour_.named) placement(name);
}

void SimulatedVideoAds::initialise(const std::string& gameId, bool testMode) {
  ++initialisations_;
  gameId_ = gameId;
  testMode_ = testMode;
}

bool SimulatedVideoAds::isReady() { return isReady(""); }

bool SimulatedVideoAds::isReady(const std::string& name) {
  Placement& p = placement(name);
  ++p.asks;
  return ready(p);
}

void SimulatedVideoAds::show() {
  Placement& p = placement("");
  ++p.shows;
  if (playing_ || !ready(p)) return;  // left to the service: nothing to show now
  play(p, "", nullptr);
}

void SimulatedVideoAds::show(const std::string& name, ShowResultCallback onResult) {
  Placement& p = placement(name);
  ++p.shows;
  if (!onResult) onResult = [](ShowResult) {};
  if (playing_ || !ready(p)) {
    due_.push_back({std::move(onResult), ShowResult::Failed});
    return;
  }
  play(p, name, std::move(onResult));
}

void SimulatedVideoAds::play(Placement& p, const std::string& name, ShowResultCallback onResult) {
  // Counted from the start of the show, not its end: shown at 10 with readyAfter 3, the placement
  // is ready at 13, though a 5 second video blocks another show until 15.
  if (p.behaviour.readyAfter) p.readyAt = now_ + *p.behaviour.readyAfter;
  if (onResult && p.behaviour.outcome == ShowResult::Failed) {
    due_.push_back({std::move(onResult), ShowResult::Failed});
    return;
  }
  const bool reports = static_cast<bool>(onResult);
  playing_ = Video{Playing{name, reports, p.behaviour.length, p.behaviour.length, p.behaviour.skipAfter},
                   std::move(onResult), p.behaviour.outcome};
}

void SimulatedVideoAds::advance(float unscaledDelta) {
  now_ += unscaledDelta;
  // Only what was due before this advance: a show made by a callback below reports later.
  std::vector<Report> reports;
  reports.swap(due_);
  if (playing_) {
    playing_->shown.remaining -= unscaledDelta;
    if (playing_->shown.remaining <= kSlack) {
      // Moved out and cleared before the callbacks run, so a receiver that asks for another show
      // does not find this video still playing.
      Video ended = std::move(*playing_);
      playing_.reset();
      if (ended.onResult) reports.push_back({std::move(ended.onResult), ended.outcome});
    }
  }
  // Every receiver hears its outcome even when an earlier one throws.
  std::exception_ptr first;
  for (Report& r : reports) {
    try {
      r.onResult(r.result);
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  // Later exceptions are dropped; the caller sees the first, after the whole batch has been
  // called.
  if (first) std::rethrow_exception(first);
}

bool SimulatedVideoAds::finishPlaying() {
  if (!playing_) return false;
  playing_->shown.remaining = 0;
  return true;
}

bool SimulatedVideoAds::skipPlaying() {
  if (!playing_) return false;
  playing_->shown.remaining = 0;
  // Changes this video only; the placement keeps its own outcome for later shows.
  playing_->outcome = ShowResult::Skipped;
  return true;
}

void SimulatedVideoAds::pinReady(const std::string& name, bool ready) { placement(name).pinned = ready; }

void SimulatedVideoAds::pinOutcome(const std::string& name, ShowResult result) {
  // play copies the outcome when a video starts, so one already playing still reports the earlier
  // value.
  placement(name).behaviour.outcome = result;
}

int SimulatedVideoAds::asks(const std::string& name) const {
  const Placement* p = find(name);
  return p ? p->asks : 0;
}

int SimulatedVideoAds::shows(const std::string& name) const {
  const Placement* p = find(name);
  return p ? p->shows : 0;
}

// References stay valid as more placements are added, because std::map does not move its entries.
SimulatedVideoAds::Placement& SimulatedVideoAds::placement(const std::string& name) {
  auto it = placements_.find(name);
  if (it != placements_.end()) return it->second;
  Placement p;
  if (name.empty()) {
    p.behaviour = behaviour_.interstitial;
  } else if (auto b = behaviour_.named.find(name); b != behaviour_.named.end()) {
    p.behaviour = b->second;
  } else {
    p.behaviour.readyAfter.reset();  // a placement this service does not serve
  }
  // No now_ is added: placements with a ready time are made by the constructor, while now_ is 0,
  // and names first met later have none.
  if (p.behaviour.readyAfter) p.readyAt = *p.behaviour.readyAfter;
  return placements_.emplace(name, std::move(p)).first->second;
}

// Unlike placement, this creates nothing, so reading the counts of an unknown name gives 0 and
// leaves the map as it was.
const SimulatedVideoAds::Placement* SimulatedVideoAds::find(const std::string& name) const {
  auto it = placements_.find(name);
  return it == placements_.end() ? nullptr : &it->second;
}

bool SimulatedVideoAds::ready(const Placement& p) const {
  if (p.pinned) return *p.pinned;
  return p.behaviour.readyAfter && now_ + kSlack >= p.readyAt;
}

}  // namespace md
