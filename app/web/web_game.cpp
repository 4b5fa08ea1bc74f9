/*
 * Runs the game in the page's canvas. The constructor brings up the window, WebGL context,
 * renderer, audio and store, builds the host over them and starts it; after that the browser
 * drives it through frame(), visibility() and pageHide(). A frame reads SDL events into the world
 * and the pointer router, steps the host and, when the store has committed anew, asks for the
 * folder to be copied to IndexedDB. Hiding pauses the loop with the store still open, while
 * pageHide() closes it and the next frame opens it again.
 */
#include "app/web/web_game.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <iostream>
#include <sstream>

#include "app/desktop/event_reader.h"
#include "app/desktop/input_line.h"
#include "app/desktop/state_dump.h"
#include "app/desktop/world_hash.h"
#include "app/host/frame_time.h"
#include "app/host/game_host.h"
#include "app/web/page_store.h"
#include "app/web/web_device.h"
#include "platform/audio/sdl_audio.h"
#include "platform/input/pointer_router.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderer.h"
#include "platform/store/tracking_store.h"

namespace app {

namespace {
// How long a vibration shakes the view, as on the desktop.
constexpr float kShakeSeconds = 0.3f;
// Frame costs are averaged over this many frames for the tests and the benchmark.
constexpr int kCostWindow = 120;

std::string jsonText(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

void say(const md::LogLine& l) {
  (l.level == md::LogLevel::Error ? std::cerr : std::cout) << "melondrive: " << l.text << std::endl;
}

// The user pointer is the WebGame given at registration. EM_FALSE leaves the browser's own
// handling of the event in place.
EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* game) {
  static_cast<WebGame*>(game)->visibility(e->hidden != 0);
  return EM_FALSE;
}
}  // namespace

// The host is given plain pointers to tracked, audio and device, which therefore stand above it:
// members are destroyed in reverse order. For the same reason tracked stands below the store it is
// built on.
struct WebGame::Parts {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  std::unique_ptr<md::Renderer> renderer;
  std::unique_ptr<md::RenderQualityFollower> quality;
  md::DebugLog frontLog;
  std::unique_ptr<md::SdlAudio> audio;
  std::unique_ptr<WebDevice> device;
  std::unique_ptr<PageStore> store;
  std::unique_ptr<md::TrackingStore> tracked;
  std::unique_ptr<GameHost> host;
  std::unique_ptr<md::PointerRouter> router;
  std::unique_ptr<EventReader> events;
  // When the previous frame began, in milliseconds.
  double last = 0;
  bool hidden = false;
  bool firstFrame = true;
  // The store's commit count at the last sync request; frame() asks for another once the count has
  // moved on.
  int committed = 0;
  // Frame costs, averaged over the last window of frames.
  double logicSum = 0, renderSum = 0, frameSum = 0;
  int costFrames = 0;
  double logicMs = 0, renderMs = 0, frameMs = 0;

  md::Vec2 windowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
  }
  void resized() {
    int w = 0, h = 0;
    // Drawing needs device pixels, not the units of windowSize(): at a pixel ratio of 2, a 400 by
    // 300 canvas is drawn at 800 by 600.
    SDL_GL_GetDrawableSize(window, &w, &h);
    renderer->setSize(w, h);
  }
  // What is committed reaches the browser's storage; `close` ends as a clean exit does.
  void save(bool close) {
    try {
      if (close)
        store->close();
      else if (store->isOpen())
        store->commit();
    } catch (const std::exception& e) {
      // Logged and not rethrown, so the sync below still runs and carries over what earlier
      // commits wrote.
      host->log().error(e.what());
    }
    // Noted here so that the next frame does not ask for the same sync again.
    committed = store->commits();
    syncStoreFolder();
  }
};

WebGame::WebGame() : p_(std::make_unique<Parts>()) {
  Parts& p = *p_;
  // Audio and device are made before the host exists, so they log here. This log echoes each line,
  // the host's own only its errors.
  p.frontLog.setEcho(say);
  // Touch is told as touch, the mouse as the mouse, as on the desktop.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw std::runtime_error(std::string("no canvas: ") + SDL_GetError());
  // SDL applies these attributes when the window and context are created, so they must be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  // The page's style gives the canvas its size; SDL follows it, at the device's pixel ratio.
  double cssW = 0, cssH = 0;
  emscripten_get_element_css_size("#canvas", &cssW, &cssH);
  // A canvas without a layout size measures 0, hence the floor of 1. Fractions are cut off, 412.6
  // becoming 412.
  p.window = SDL_CreateWindow("Melon Drive", 0, 0, std::max(1, static_cast<int>(cssW)), std::max(1, static_cast<int>(cssH)),
                              SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!p.window) throw std::runtime_error(std::string("the canvas cannot be used: ") + SDL_GetError());
  p.context = SDL_GL_CreateContext(p.window);
  if (!p.context) throw std::runtime_error(std::string("no WebGL 2: ") + SDL_GetError());
  SDL_GL_MakeCurrent(p.window, p.context);

  md::RendererOptions ro;
  ro.dataDir = dataDir();
  ro.fontDir = fontDir();
  p.renderer = std::make_unique<md::Renderer>(ro);
  p.audio = std::make_unique<md::SdlAudio>(p.frontLog);
  p.device = std::make_unique<WebDevice>(p.frontLog, [this] { p_->renderer->shake(kShakeSeconds); });

  // As on the desktop: a damaged store is moved aside and replaced (said in one line at the
  // start), a refused one stops the start with its refusal.
  p.store = std::make_unique<PageStore>(kWebStorePath);
  // The host is handed this layer and not the page store itself, so stateJson() can report what
  // was written.
  p.tracked = std::make_unique<md::TrackingStore>(*p.store);

  HostOptions ho;
  ho.headless = false;
  ho.store = p.tracked.get();
  ho.audio = p.audio.get();
  ho.device = p.device.get();
  p.host = std::make_unique<GameHost>(ho);
  p.host->log().setEcho([](const md::LogLine& l) {
    if (l.level == md::LogLevel::Error) say(l);
  });
  if (!p.store->notice().empty()) p.host->log().error(p.store->notice());
  // The player's shadow and anti-aliasing choices over the renderer's own, now and when they change.
  md::RendererOptions chosen = ro;
  md::readPlayerRenderSettings(p.host->playerSettings(), chosen);
  p.renderer->setQuality(chosen.shadowQuality, chosen.msaaSamples);
  p.quality = std::make_unique<md::RenderQualityFollower>(p.host->playerSettings(), *p.renderer, ro);

  md::World& world = p.host->world();
  p.router = std::make_unique<md::PointerRouter>(world);
  // Screen size, drawing size and renderer are all in place before start() below runs.
  p.router->setScreenSize(p.windowSize());
  p.resized();
  world.setRenderer(p.renderer.get());
  // Both callbacks reach the game through this, as does the visibility callback below, so the
  // object must stay at one address.
  p.events = std::make_unique<EventReader>([this] { return p_->windowSize(); },
                                           [this](const InputLine& line) { apply(line, p_->host->world(), *p_->router); });
  p.host->start();
  // Registered after start(), so a visibility change finds a complete host. The clock is set last,
  // which keeps loading time out of the first frame.
  emscripten_set_visibilitychange_callback(this, EM_FALSE, onVisibility);
  p.last = emscripten_get_now();
}

WebGame::~WebGame() {
  p_->host->world().setRenderer(nullptr);
  p_->host.reset();
  if (p_->context) SDL_GL_DeleteContext(p_->context);
  if (p_->window) SDL_DestroyWindow(p_->window);
}

void WebGame::frame() {
  Parts& p = *p_;
  if (p.hidden) return;
  const double began = emscripten_get_now();
  // Back from the browser's back-forward cache after the page went away: opened as at a start.
  if (!p.store->isOpen()) {
    // Done before any event or game step, because a store call throws while the file is closed. If
    // reopening fails, the loop is cancelled and the page is told why.
    try {
      if (const std::string notice = p.store->reopen(); !notice.empty()) p.host->log().error(notice);
    } catch (const std::exception& e) {
      p.host->log().error(e.what());
      emscripten_cancel_main_loop();
      EM_ASM({ if (Module.onCannotStart) Module.onCannotStart(UTF8ToString($0)); }, e.what());
      return;
    }
  }
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
      p.resized();
      apply({InputLine::Kind::Screen, "", false, 0, p.windowSize()}, p.host->world(), *p.router);
    }
    p.events->read(e);
  }
  // Milliseconds become seconds here: 16 ms gives 0.016 before the clamp.
  const float dt = clampFrameTime((began - p.last) / 1000.0);
  p.last = began;
  // Hover and quality are settled after the events and before the host's frame, so that frame
  // already uses them.
  p.renderer->setHovered(p.router->hovered());
  p.quality->follow();
  p.host->frame(dt);
  p.router->frameDone();
  p.audio->update();
  // Every frame whose commit step wrote the file is written through to the browser's storage.
  if (p.store->commits() != p.committed) {
    p.committed = p.store->commits();
    syncStoreFolder();
  }
  const double spent = emscripten_get_now() - began;
  const md::RenderStats& s = p.renderer->stats();
  const double render = s.gatherMs + s.drawMs;
  // Logic is whatever rendering did not take, events and audio included: of 10 ms spent with 1
  // gathering and 3 drawing, 4 count as rendering and 6 as logic.
  p.logicSum += spent - render;
  p.renderSum += render;
  p.frameSum += spent;
  // The averages change once per full window and read 0 until the first one ends; a rendering sum
  // of 480 ms over 120 frames gives 4 ms.
  if (++p.costFrames == kCostWindow) {
    p.logicMs = p.logicSum / kCostWindow;
    p.renderMs = p.renderSum / kCostWindow;
    p.frameMs = p.frameSum / kCostWindow;
    p.logicSum = p.renderSum = p.frameSum = 0;
    p.costFrames = 0;
  }
  if (p.firstFrame) {
    p.firstFrame = false;
    EM_ASM({
      if (Module.onFirstFrame) Module.onFirstFrame();
    });
  }
}

void WebGame::visibility(bool hidden) {
  Parts& p = *p_;
  // A repeated report of the same state is dropped, so the pause and the save happen once per
  // change.
  if (hidden == p.hidden) return;
  if (hidden) {
    md::World& world = p.host->world();
    p.events->letGo();
    // Paused as Escape pauses, in a frame of its own before the page goes out of sight.
    if (world.time().timeScale != 0) {
      world.input().keyDown("Escape");
      p.host->frame(kMinFrameTime);
      world.input().keyUp("Escape");
      p.router->frameDone();
    }
    // The store is committed but stays open, so coming back from another tab needs no reopening.
    p.save(false);
    p.hidden = true;
    emscripten_pause_main_loop();
  } else {
    p.hidden = false;
    p.last = emscripten_get_now();  // the hidden time is no frame time
    emscripten_resume_main_loop();
  }
}

// Leaves the loop and the hidden flag alone; should the page come back, frame() sees the closed
// store and opens it.
void WebGame::pageHide() { p_->save(true); }

std::string WebGame::stateJson() const {
  const Parts& p = *p_;
  md::World& world = p.host->world();
  std::ostringstream out;
  const md::SceneObject* player = world.findWithTag("Player");
  // Names, keys, hash and dump go through jsonText(), which keeps the JSON valid when they hold
  // quotes or line breaks; a missing player is a bare null.
  out << "{\"hash\":" << jsonText(hashText(worldHash(world, *p.tracked)))
      << ",\"player\":" << (player ? jsonText(player->name()) : "null") << ",\"written\":{";
  const char* comma = "";
  for (const auto& [key, value] : p.tracked->written()) {
    out << comma << jsonText(key) << ":" << value;
    comma = ",";
  }
  out << "},\"dump\":"
      << jsonText(stateDump(world, *p.router, p.renderer.get())) << ",\"hidden\":" << (p.hidden ? "true" : "false")
      << ",\"storeCommits\":" << p.store->commits() << ",\"logicMs\":" << p.logicMs
      << ",\"renderMs\":" << p.renderMs << ",\"frameMs\":" << p.frameMs
      << ",\"rewardedReady\":" << (p.host->videoAds().isReady("rewardedVideo") ? "true" : "false")
      << ",\"videoPlaying\":" << (p.host->videoAds().playing() ? "true" : "false") << "}";
  return out.str();
}

// Copying to IndexedDB is asynchronous, so one copy runs at a time and requests made meanwhile
// merge: three during a running copy lead to a single further one, which picks up all their
// changes.
EM_JS(void, md_sync_store_folder, (), {
  const sync = Module.mdStoreSync || (Module.mdStoreSync = {busy: false, again: false, done: 0});
  const run = () => {
    sync.busy = true;
    FS.syncfs(false, (err) => {
      sync.busy = false;
      if (err) console.error('melondrive: the progress cannot be saved in this browser: ' + err);
      else sync.done++;
      if (sync.again) {
        // Cleared before the new run, so a request arriving during that run is remembered in its
        // turn.
        sync.again = false;
        run();
      }
    });
  };
  if (sync.busy) sync.again = true;
  else run();
});

void syncStoreFolder() { md_sync_store_folder(); }

}  // namespace app
