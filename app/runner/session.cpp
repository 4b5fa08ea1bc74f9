#include "app/runner/session.h"

#include "app/runner/object_args.h"
#include "app/runner/script_error.h"

namespace app {

namespace {
// Sums of float frame times drift a little; a wait this close to its end counts as over.
constexpr double kTimeSlack = 1e-6;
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
  HostOptions ho;
  ho.scenesDir = options_.scenesDir;
  ho.storePath = options_.storePath;
  ho.settingsPath = options_.settingsPath;
  ho.headless = true;
  ho.store = memory_.get();
  host_ = std::make_unique<GameHost>(ho);
  host_->log().setEcho([this](const md::LogLine& l) {
    if (l.level != md::LogLevel::Error) return;
    err_ << file_;
    if (line_ > 0) err_ << ":" << line_;
    err_ << ": game error: " << l.text << "\n";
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

void Session::runSeconds(double s) {
  double passed = 0;
  while (passed + kTimeSlack < s) {
    host_->frame(frameTime_);
    pointers_->frameDone();
    const md::Time& t = world().time();
    passed += t.deltaTime > 0 ? t.deltaTime : t.unscaledDeltaTime;
  }
}

void Session::expect(bool ok, const std::string& failure) {
  if (ok) {
    ++passed_;
    return;
  }
  ++failed_;
  out_ << file_ << ":" << line_ << ": " << failure << "\n";
}

}  // namespace app
