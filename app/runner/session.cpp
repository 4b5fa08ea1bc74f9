#include "app/runner/session.h"

#include <algorithm>
#include <limits>

#include "app/runner/object_args.h"
#include "app/runner/script_error.h"
#include "app/runner/values.h"

namespace app {

namespace {
// Sums of float frame times drift a little; a wait this close to its end counts as over.
constexpr double kTimeSlack = 1e-6;
// Holds use fingers 1, 2, ...; pointer 0 (the mouse) is left to `pointer down|up`.
constexpr int kFirstFinger = 1;
// The most frames one "seconds" may run: as many as "frames" may.
constexpr long kMaxFrames = std::numeric_limits<int32_t>::max();
}  // namespace

Session::Session(const RunOptions& options, std::ostream& out, std::ostream& err)
    : options_(options),
      out_(out),
      err_(err),
      frameTime_(static_cast<float>(1.0 / options.fps)),
      transcript_(options.transcript ? &out : nullptr) {}

Session::~Session() {
  pointers_.reset();
  host_.reset();
  screen_.reset();
}

void Session::beginScript(const std::string& file) {
  host_.reset();
  file_ = file;
  line_ = 0;
  label_.clear();
  if (options_.storePath.empty()) memory_ = std::make_unique<md::MemoryStore>();
  transcript_.script(file);
  launch();
}

void Session::restart() {
  transcript_.restart();
  launch();
}

void Session::launch() {
  // The old program is gone before the new one opens the same store file.
  pointers_.reset();
  host_.reset();
  fingers_.clear();
  HostOptions ho;
  ho.scenesDir = options_.scenesDir;
  ho.storePath = options_.storePath;
  ho.settingsPath = options_.settingsPath;
  ho.headless = true;
  ho.store = memory_.get();
  host_ = std::make_unique<GameHost>(ho);
  host_->log().setEcho([this](const md::LogLine& l) {
    if (l.level != md::LogLevel::Error) return;
    err_ << scriptPlace(file_, line_, label_) << ": game error: " << l.text;
    // A line written again and again is echoed at its 10th, 100th, ... writing.
    if (l.repeats > 1) err_ << " (" << l.repeats << " times)";
    err_ << "\n";
  });
  host_->setStoreListener([this](const std::string& key, int32_t value) { transcript_.stored(key, value); });
  host_->world().setSceneOpenedListener(
      [this](int index) { transcript_.sceneOpened(index, host_->scenes().file(index)); });
  pointers_ = std::make_unique<md::PointerRouter>(host_->world());
  pointers_->setScreenSize({static_cast<float>(options_.width), static_cast<float>(options_.height)});
  host_->start();
}

Screen& Session::drawScreen(const char* command) {
  if (!options_.render) throw ScriptError(std::string("'") + command + "' needs pictures: run with --render");
  if (!screen_) screen_ = std::make_unique<Screen>(options_.width, options_.height);
  screen_->draw(world(), pointers_->hovered());
  return *screen_;
}

md::SceneObject& Session::object(const std::string& arg) { return resolveObject(world(), arg); }

void Session::runFrames(long n) {
  for (long i = 0; i < n; ++i) {
    host_->frame(frameTime_);
    pointers_->frameDone();
  }
}

void Session::runSeconds(double s, const std::function<bool()>& done) {
  if (s * options_.fps > kMaxFrames)
    throw ScriptError("seconds " + formatNumber(s) + " would take more than " + std::to_string(kMaxFrames) + " frames");
  double passed = 0;
  long frames = 0;
  while (passed + kTimeSlack < s) {
    if (done && done()) return;
    // A time scale near zero would let game time crawl for ever.
    if (++frames > kMaxFrames)
      throw ScriptError("seconds " + formatNumber(s) + " did not pass within " + std::to_string(kMaxFrames) + " frames");
    host_->frame(frameTime_);
    pointers_->frameDone();
    const md::Time& t = world().time();
    passed += t.deltaTime > 0 ? t.deltaTime : t.unscaledDeltaTime;
  }
}

int Session::fingerOn(const md::SceneObject& object) {
  std::erase_if(fingers_, [](const auto& f) { return !f.first.get(); });
  for (const auto& [held, finger] : fingers_)
    if (held.get() == &object) return finger;
  int finger = kFirstFinger;
  while (std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& f) { return f.second == finger; })) ++finger;
  fingers_.emplace_back(const_cast<md::SceneObject*>(&object), finger);
  return finger;
}

int Session::liftFinger(const md::SceneObject& object) {
  for (auto it = fingers_.begin(); it != fingers_.end(); ++it) {
    if (it->first.get() != &object) continue;
    const int finger = it->second;
    fingers_.erase(it);
    return finger;
  }
  return kFirstFinger;
}

void Session::expect(bool ok, const std::string& failure) {
  if (ok) {
    ++passed_;
    return;
  }
  ++failed_;
  out_ << scriptPlace(file_, line_, label_) << ": " << failure << "\n";
}

}  // namespace app
