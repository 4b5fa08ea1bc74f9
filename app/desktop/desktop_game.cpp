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
#include "platform/render/renderer.h"
#include "platform/store/sqlite_store.h"
#include "platform/store/tracking_store.h"

namespace app {

namespace {

std::atomic<bool> dumpRequested{false};
void onDumpSignal(int) { dumpRequested = true; }

// Without vsync the loop waits so it does not spin the processor.
constexpr double kMaxFramesPerSecond = 144;
// How long a vibration shakes the view.
constexpr float kShakeSeconds = 0.3f;

bool flagSetting(const md::Settings& s, const std::string& name, bool fallback) {
  const std::string v = s.get(name, fallback ? "true" : "false");
  if (v == "true") return true;
  if (v == "false") return false;
  throw std::runtime_error("setting '" + name + "' must be \"true\" or \"false\", got \"" + v + "\"");
}

int sizeSetting(const md::Settings& s, const std::string& name, int fallback) {
  const std::string v = s.get(name, std::to_string(fallback));
  int n = 0;
  const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  if (ec != std::errc() || end != v.data() + v.size() || n < 320 || n > 16384)
    throw std::runtime_error("setting '" + name + "' must be a whole number of pixels from 320 to 16384, got \"" + v + "\"");
  return n;
}

}  // namespace

std::string noDisplayMessage() {
  return "melondrive: no display to open the game window on; without one use 'melondrive run FILE.scn', "
         "'melondrive run --render FILE.scn', 'melondrive replay FILE --check', 'melondrive check-scenes' or "
         "'melondrive demo'";
}

int runGame(const GameOptions& options, std::ostream& out, std::ostream& err) {
  (void)out;
  // First of all: a request that comes while the window opens is kept for the first frame.
  if (!options.stateFile.empty()) std::signal(SIGUSR1, onDumpSignal);
  md::Settings settings;
  WindowOptions wo;
  try {
    // Files it will write are checked before anything opens: never a device or a FIFO.
    if (!options.stateFile.empty()) md::requireOutputFile(options.stateFile, "--state-file");
    if (!options.recordPath.empty()) md::requireOutputFile(options.recordPath, "--record");
    settings = loadSettings(options.settingsPath);
    wo.fullscreen = flagSetting(settings, "display.fullscreen", false);
    wo.vsync = flagSetting(settings, "display.vsync", true);
    wo.width = sizeSetting(settings, "display.width", 1280);
    wo.height = sizeSetting(settings, "display.height", 720);
    wo.iconPath = dataDir() + "/icons/melondrive.png";
  } catch (const std::exception& e) {
    err << "melondrive: " << e.what() << "\n";
    return kGameCannotStart;
  }

  // Touch is told as touch, the mouse as the mouse: no made-up events of one from the other.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  std::unique_ptr<Window> window;
  std::unique_ptr<md::Renderer> renderer;
  try {
    window = std::make_unique<Window>(wo);
    md::RendererOptions ro;
    ro.dataDir = dataDir();
    ro.fontDir = fontDir();
    renderer = std::make_unique<md::Renderer>(ro);
  } catch (const NoDisplay&) {
    err << noDisplayMessage() << "\n";
    return kGameCannotStart;
  } catch (const std::exception& e) {
    err << "melondrive: " << e.what() << "\n";
    return kGameCannotStart;
  }
  if (!window->iconProblem().empty() && options.runLog) options.runLog->info(window->iconProblem());
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);

  md::DebugLog frontLog;
  frontLog.setEcho([&err](const md::LogLine& l) { err << "melondrive: " << l.text << "\n"; });
  md::SdlAudio audio(frontLog);
  DesktopDevice device(frontLog, [&renderer] { renderer->shake(kShakeSeconds); });

  md::OpenedStore file;
  std::unique_ptr<ReplayRecorder> recorder;
  std::unique_ptr<md::TrackingStore> tracked;
  std::unique_ptr<GameHost> host;
  try {
    // The same opening as every program's: a damaged file is moved aside and recovered.
    file = openProgressStore(options.storePath);
    if (!options.recordPath.empty()) recorder = std::make_unique<ReplayRecorder>(options.recordPath, window->size());
    tracked = std::make_unique<md::TrackingStore>(*file.store, [&recorder](const std::string& key, std::optional<int32_t> v) {
      if (recorder) recorder->firstRead(key, v);
    });
    HostOptions ho;
    ho.scenesDir = options.scenesDir;
    ho.settingsPath = options.settingsPath;
    ho.headless = false;
    ho.store = tracked.get();
    ho.storeNotice = file.notice;
    ho.audio = &audio;
    ho.device = &device;
    host = std::make_unique<GameHost>(ho);
  } catch (const std::exception& e) {
    err << "melondrive: " << e.what() << "\n";
    return kGameCannotStart;
  }
  host->log().setEcho([&err, &options](const md::LogLine& l) {
    if (l.level == md::LogLevel::Error)
      err << "melondrive: " << l.text << "\n";
    else if (options.runLog)
      options.runLog->info(l.text);
  });

  md::World& world = host->world();
  md::PointerRouter router(world);
  router.setScreenSize(window->size());
  auto resized = [&] {
    int w = 0, h = 0;
    window->drawableSize(w, h);
    renderer->setSize(w, h);
  };
  resized();
  world.setRenderer(renderer.get());
  auto feed = [&](const InputLine& line) {
    if (recorder) recorder->input(line);
    apply(line, world, router);
  };
  EventReader events([&window] { return window->size(); }, feed);

  try {
    host->start();
  } catch (const std::exception& e) {
    err << "melondrive: " << e.what() << "\n";
    return kGameCannotStart;
  }

  // A replay that cannot be written is said at once, and the run ends with an exit code
  // that says it; the game itself goes on.
  bool replayLost = false;
  auto recording = [&](const std::function<void()>& write) {
    if (!recorder) return;
    try {
      write();
    } catch (const std::exception& e) {
      err << "melondrive: " << e.what() << "\n";
      recorder.reset();
      replayLost = true;
    }
  };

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
          if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) window->setFullscreen(!window->fullscreen());
          events.read(e);
          break;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            resized();
            feed({InputLine::Kind::Screen, "", false, 0, window->size()});
          }
          events.read(e);
          break;
        case SDL_CONTROLLERDEVICEADDED: device.controllerAdded(e.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED: device.controllerRemoved(e.cdevice.which); break;
        default: events.read(e); break;
      }
    }
    if (!running) break;

    const float dt = clampFrameTime(static_cast<double>(frameStart - last) / ticks);
    last = frameStart;
    renderer->setHovered(router.hovered());
    host->frame(dt);
    router.frameDone();
    recording([&] { recorder->frame(dt, worldHash(world, *tracked)); });
    audio.update();
    window->swap();
    if (dumpRequested.exchange(false) && !writeStateDump(options.stateFile, world, router))
      err << "melondrive: the state dump cannot be written to " << options.stateFile << "\n";
    if (!window->vsync()) {
      const double spent = static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / ticks;
      if (spent < 1.0 / kMaxFramesPerSecond)
        std::this_thread::sleep_for(std::chrono::duration<double>(1.0 / kMaxFramesPerSecond - spent));
    }
  }
  if (!options.stateFile.empty() && !writeStateDump(options.stateFile, world, router))
    err << "melondrive: the state dump cannot be written to " << options.stateFile << "\n";
  recording([&] { recorder->finish(); });
  world.setRenderer(nullptr);
  host.reset();
  return replayLost ? kGameReplayLost : 0;
}

}  // namespace app
