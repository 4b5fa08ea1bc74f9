// The game in a browser: the desktop's game on SDL2's emscripten target. The browser's
// animation frame drives the loop (the desktop's clamp on frame time), the canvas is drawn
// at the device's pixel ratio with WebGL 2, each finger is a pointer through the desktop's
// event reader and the pointer router, and progress is the desktop's SQLite store in a
// folder the browser keeps (IndexedDB), brought in line after every frame that committed
// and when the page goes away. Hiding the page pauses as Escape does, and nothing runs
// while it is hidden. docs/web.md.
#pragma once

#include <memory>
#include <string>

namespace app {

/// Where the store lives in the browser's file system (an IndexedDB-backed folder).
inline constexpr const char* kWebStoreDir = "/store";
inline constexpr const char* kWebStorePath = "/store/progress.db";

class WebGame {
 public:
  /// Opens the canvas, the store and the first scene; throws std::runtime_error naming what failed.
  WebGame();
  ~WebGame();
  WebGame(const WebGame&) = delete;
  WebGame& operator=(const WebGame&) = delete;

  /// One frame: the browser's events, the world's frame, the sound, the store's sync.
  void frame();
  /// The page was hidden (true) or shown again (false).
  void visibility(bool hidden);
  /// The page goes away (closed, reloaded, put in the back-forward cache): commit and sync.
  void pageHide();
  /// For the browser tests: the world hash as replays compute it, the state dump, frame costs.
  std::string stateJson() const;

 private:
  struct Parts;
  std::unique_ptr<Parts> p_;
};

/// Asks the browser to write the store folder to IndexedDB (one sync at a time; a request
/// during one runs once it has finished).
void syncStoreFolder();

}  // namespace app
