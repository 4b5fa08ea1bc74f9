#include "app/desktop/desktop_game.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <atomic>
#include <csignal>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <thread>

#include "app/desktop/desktop_device.h"
#include "app/desktop/event_reader.h"
#include "app/desktop/input_line.h"
#include "app/desktop/replay.h"
#include "app/desktop/state_dump.h"
#include "app/desktop/window.h"
#include "app/desktop/world_hash.h"
#include "app/host/frame_time.h"
#include "app/host/game_host.h"
#include "app/host/run_log.h"
#include "platform/audio/sdl_audio.h"
#include "platform/core/output_file.h"
#include "platform/input/pointer_router.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderer.h"
#include "platform/store/sqlite_store.h"
#include "platform/store/tracking_store.h"
#include "platform/ui/timed_notice.h"

#include <stb_image_write.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <utility>

namespace app {

namespace {

std::atomic<bool> dumpRequested{false};
// Little is allowed inside a signal handler, so it only raises the flag; the main loop writes the
// dump between frames.
void onDumpSignal(int) { dumpRequested = true; }

// Without vsync the loop waits so it does not spin the processor.
constexpr double kMaxFramesPerSecond = 144;
// How long a vibration shakes the view.
constexpr float kShakeSeconds = 0.3f;

bool flagSetting(const md::Settings& s, const std::string& name, bool fallback) {
  const std::string v = s.get(name, fallback ? "true" : "false");
  // Only these exact words count: "True" or "1" throws, which runGame reports before it opens a
  // window.
  if (v == "true") return true;
  if (v == "false") return false;
  throw std::runtime_error("setting '" + name + "' must be \"true\" or \"false\", got \"" + v + "\"");
}

int sizeSetting(const md::Settings& s, const std::string& name, int fallback) {
  const std::string v = s.get(name, std::to_string(fallback));
  int n = 0;
  const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  // The end test makes the number fill the whole text: "1280px" is refused although from_chars
  // reads 1280 from it. Text with no number and overflow show up in ec.
  if (ec != std::errc() || end != v.data() + v.size() || n < 320 || n > 16384)
    throw std::runtime_error("setting '" + name + "' must be a whole number of pixels from 320 to 16384, got \"" + v + "\"");
  return n;
}

// "1280x720" as a width and a height.
bool windowSize(const std::string& v, int& w, int& h) {
  return std::sscanf(v.c_str(), "%dx%d", &w, &h) == 2 && w >= 320 && h >= 240;
}

// Where F12's pictures go: $XDG_PICTURES_DIR, else ~/Pictures.
std::string picturesDir() {
  const char* xdg = std::getenv("XDG_PICTURES_DIR");
  if (xdg && xdg[0] == '/') return xdg;
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/Pictures";
}

// Writes the picture just drawn as a PNG; the line to show says where, or why not.
std::string saveScreenshot(const md::Renderer& renderer, int width, int height) {
  namespace fs = std::filesystem;
  const std::string dir = picturesDir();
  std::error_code ec;
  fs::create_directories(dir, ec);
  char stamp[32];
  const std::time_t now = std::time(nullptr);
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", std::localtime(&now));
  std::string path = dir + "/melondrive_" + stamp + ".png";
  for (int n = 2; fs::exists(path, ec); ++n) path = dir + "/melondrive_" + stamp + "_" + std::to_string(n) + ".png";
  const std::vector<uint8_t> pixels = renderer.readPixels();
  if (pixels.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4 ||
      !stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4))
    return "The screenshot cannot be written to " + dir;
  return "Screenshot saved to " + path;
}

// The window as the player's display settings say (the settings screen, F11), applied when
// they change.
class DisplayFollower {
 public:
  DisplayFollower(md::PlayerSettings& player, Window& window)
      : player_(player), window_(window), applied_(player.revision()) {}
  /// Applies what changed since the last call.
  void follow() {
    if (player_.revision() == applied_) return;
    applied_ = player_.revision();
    if (player_.flag("display.fullscreen") != window_.fullscreen()) window_.setFullscreen(player_.flag("display.fullscreen"));
    int w = 0, h = 0;
    if (window_.fullscreen() || !player_.isSet("display.windowSize") || !windowSize(player_.get("display.windowSize"), w, h))
      return;
    const md::Vec2 now = window_.size();
    if (static_cast<int>(now.x) != w || static_cast<int>(now.y) != h) SDL_SetWindowSize(window_.sdl(), w, h);
  }

 private:
  md::PlayerSettings& player_;
  Window& window_;
  int applied_;
};

}  // namespace

std::string noDisplayMessage() {
  return "melondrive: no display to open the game window on; without one use 'melondrive run FILE.scn', "
         "'melondrive run --render FILE.scn', 'melondrive replay FILE --check', 'melondrive check-scenes' or "
         "'melondrive demo'";
}

namespace {

// What the player sees: the settings that shape it, the window and the renderer.
struct FrontEnd {
  md::Settings settings;
  md::RendererOptions shipped;  // the renderer as the shipped settings say, before the player's choices
  std::unique_ptr<Window> window;
  std::unique_ptr<md::Renderer> renderer;
};

// What runs behind it, in the order it must be taken down in reverse: the front end's log,
// sound and device, the store file, the replay recorder, and the host with its world.
struct Session {
  md::DebugLog frontLog;
  std::unique_ptr<md::SdlAudio> audio;
  std::unique_ptr<DesktopDevice> device;
  md::OpenedStore file;
  std::unique_ptr<ReplayRecorder> recorder;
  std::unique_ptr<md::TrackingStore> tracked;
  std::unique_ptr<GameHost> host;
};

// Stage 1: settings, window and renderer; false (said on `err`) when the game cannot be shown.
bool openFrontEnd(const GameOptions& options, FrontEnd& front, std::ostream& err) {
  WindowOptions wo;
  md::RendererOptions ro;
  try {
    // Files it will write are checked before anything opens: never a device or a FIFO.
    if (!options.stateFile.empty()) md::requireOutputFile(options.stateFile, "--state-file");
    if (!options.recordPath.empty()) md::requireOutputFile(options.recordPath, "--record");
    front.settings = loadSettings(options.settingsPath);
    md::readRenderSettings(front.settings, ro);
    front.shipped = ro;
    wo.fullscreen = flagSetting(front.settings, "display.fullscreen", false);
    wo.vsync = flagSetting(front.settings, "display.vsync", true);
    wo.width = sizeSetting(front.settings, "display.width", 1280);
    wo.height = sizeSetting(front.settings, "display.height", 720);
    // The player's own choices win over the shipped ones (the host reads the file again and tells of a bad one).
    const md::PlayerSettings player(md::PlayerSettings::defaultPath());
    if (player.isSet("display.fullscreen")) wo.fullscreen = player.flag("display.fullscreen");
    if (player.isSet("display.windowSize")) windowSize(player.get("display.windowSize"), wo.width, wo.height);
    md::readPlayerRenderSettings(player, ro);
    wo.iconPath = dataDir() + "/icons/melondrive.png";
  } catch (const std::exception& e) {
    err << "melondrive: " << e.what() << "\n";
    return false;
  }

  // Touch is told as touch, the mouse as the mouse: no made-up events of one from the other.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  try {
    front.window = std::make_unique<Window>(wo);
    ro.dataDir = dataDir();
    ro.fontDir = fontDir();
    front.renderer = std::make_unique<md::Renderer>(ro);
  } catch (const NoDisplay&) {
    err << noDisplayMessage() << "\n";
    return false;
  } catch (const std::exception& e) {
    err << "melondrive: " << e.what() << "\n";
    return false;
  }
  if (!front.window->iconProblem().empty() && options.runLog) options.runLog->info(front.window->iconProblem());
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
  return true;
}

// Stage 2: sound, device, the store file (tracked for a replay) and the host; false (said
// on `err`) when one cannot be made.
bool startHost(const GameOptions& options, FrontEnd& front, Session& s, std::ostream& err) {
  s.frontLog.setEcho([&err](const md::LogLine& l) { err << "melondrive: " << l.text << "\n"; });
  s.audio = std::make_unique<md::SdlAudio>(s.frontLog);
  md::Renderer& renderer = *front.renderer;
  s.device = std::make_unique<DesktopDevice>(s.frontLog, [&renderer] { renderer.shake(kShakeSeconds); });
  try {
    // The same opening as every program's: a damaged file is moved aside and recovered.
    s.file = openProgressStore(options.storePath);
    if (!options.recordPath.empty())
      s.recorder = std::make_unique<ReplayRecorder>(options.recordPath, front.window->size());
    // The recorder may go while the game runs (a replay that cannot be written): asked each time.
    s.tracked = std::make_unique<md::TrackingStore>(
        *s.file.store, [&s](const std::string& key, std::optional<int32_t> v) {
          if (s.recorder) s.recorder->firstRead(key, v);
        });
    HostOptions ho;
    ho.scenesDir = options.scenesDir;
    ho.settingsPath = options.settingsPath;
    ho.playerSettingsPath = md::PlayerSettings::defaultPath();
    ho.headless = false;
    ho.store = s.tracked.get();
    ho.storeNotice = s.file.notice;
    ho.audio = s.audio.get();
    ho.device = s.device.get();
    s.host = std::make_unique<GameHost>(ho);
  } catch (const std::exception& e) {
    err << "melondrive: " << e.what() << "\n";
    return false;
  }
  s.host->log().setEcho([&err, &options](const md::LogLine& l) {
    if (l.level == md::LogLevel::Error)
      err << "melondrive: " << l.text << "\n";
    else if (options.runLog)
      options.runLog->info(l.text);
  });
  return true;
}

// Stage 3: opens the first scene and runs frames until the window is closed: events become
// input, the host runs the frame order, the recorder, sound and window follow. Returns the
// exit code.
int playUntilClosed(const GameOptions& options, FrontEnd& front, Session& s, std::ostream& err) {
  Window& window = *front.window;
  md::Renderer& renderer = *front.renderer;
  md::World& world = s.host->world();
  md::PointerRouter router(world);
  router.setScreenSize(window.size());
  auto resized = [&] {
    int w = 0, h = 0;
    window.drawableSize(w, h);
    renderer.setSize(w, h);
  };
  resized();
  world.setRenderer(&renderer);
  auto feed = [&](const InputLine& line) {
    if (s.recorder) s.recorder->input(line);
    apply(line, world, router);
  };
  EventReader events([&window] { return window.size(); }, feed);

  try {
    s.host->start();
  } catch (const std::exception& e) {
    err << "melondrive: " << e.what() << "\n";
    world.setRenderer(nullptr);
    return kGameCannotStart;
  }

  // A replay that cannot be written is said at once, and the run ends with an exit code
  // that says it; the game itself goes on.
  bool replayLost = false;
  auto recording = [&](const std::function<void()>& write) {
    if (!s.recorder) return;
    try {
      write();
    } catch (const std::exception& e) {
      err << "melondrive: " << e.what() << "\n";
      s.recorder.reset();
      replayLost = true;
    }
  };

  DisplayFollower display(s.host->playerSettings(), window);
  md::RenderQualityFollower quality(s.host->playerSettings(), renderer, front.shipped);
  bool screenshotWanted = false;

  Uint64 last = SDL_GetPerformanceCounter();
  const double ticks = static_cast<double>(SDL_GetPerformanceFrequency());
  bool running = true;
  while (running) {
    const Uint64 frameStart = SDL_GetPerformanceCounter();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT: running = false; break;
        case SDL_KEYDOWN:
          // F11 changes the player's setting, which the window follows below.
          if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat)
            s.host->playerSettings().set("display.fullscreen", window.fullscreen() ? "false" : "true");
          if (e.key.keysym.sym == SDLK_F12 && !e.key.repeat) screenshotWanted = true;
          events.read(e);
          break;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            resized();
            feed({InputLine::Kind::Screen, "", false, 0, window.size()});
          }
          events.read(e);
          break;
        case SDL_CONTROLLERDEVICEADDED: s.device->controllerAdded(e.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED: s.device->controllerRemoved(e.cdevice.which); break;
        default: events.read(e); break;
      }
    }
    if (!running) break;

    const float dt = clampFrameTime(static_cast<double>(frameStart - last) / ticks);
    last = frameStart;
    renderer.setHovered(router.hovered());
    s.host->frame(dt);
    router.frameDone();
    recording([&] { s.recorder->frame(dt, worldHash(world, *s.tracked)); });
    s.audio->update();
    if (std::exchange(screenshotWanted, false)) {
      int w = 0, h = 0;
      window.drawableSize(w, h);
      const std::string said = saveScreenshot(renderer, w, h);
      err << "melondrive: " << said << "\n";
      md::showNotice(world, said);
    }
    window.swap();
    if (s.device->quitRequested()) running = false;
    display.follow();
    quality.follow();
    if (dumpRequested.exchange(false) && !writeStateDump(options.stateFile, world, router, &renderer))
      err << "melondrive: the state dump cannot be written to " << options.stateFile << "\n";
    if (!window.vsync()) {
      const double spent = static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / ticks;
      if (spent < 1.0 / kMaxFramesPerSecond)
        std::this_thread::sleep_for(std::chrono::duration<double>(1.0 / kMaxFramesPerSecond - spent));
    }
  }
  if (!options.stateFile.empty() && !writeStateDump(options.stateFile, world, router, &renderer))
    err << "melondrive: the state dump cannot be written to " << options.stateFile << "\n";
  recording([&] { s.recorder->finish(); });
  world.setRenderer(nullptr);
  return replayLost ? kGameReplayLost : 0;
}

}  // namespace

int runGame(const GameOptions& options, std::ostream& out, std::ostream& err) {
  (void)out;
  // First of all: a request that comes while the window opens is kept for the first frame.
  if (!options.stateFile.empty()) std::signal(SIGUSR1, onDumpSignal);
  FrontEnd front;
  if (!openFrontEnd(options, front, err)) return kGameCannotStart;
  Session session;
  if (!startHost(options, front, session, err)) return kGameCannotStart;
  return playUntilClosed(options, front, session, err);
}

}  // namespace app
