// The web game's entry: the store folder is mounted on IndexedDB and read in, then the game
// starts and the browser's animation frame drives it. The functions below are called from
// the page (web/shell.html) and, md_web_state and md_web_replay_check, by the browser tests.
#include <emscripten.h>

#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "app/desktop/replay.h"
#include "app/web/web_game.h"

namespace {
std::unique_ptr<app::WebGame> game;
std::string answer;

void frame() { game->frame(); }
}  // namespace

extern "C" {

/// Starts the game once the stored progress has been read in (called from the page).
EMSCRIPTEN_KEEPALIVE void md_web_start() {
  try {
    game = std::make_unique<app::WebGame>();
  } catch (const std::exception& e) {
    std::cerr << "melondrive: " << e.what() << std::endl;
    EM_ASM({
      if (Module.onCannotStart) Module.onCannotStart(UTF8ToString($0));
    }, e.what());
    return;
  }
  emscripten_set_main_loop(frame, 0, false);
}

/// The state for tests: hash, state dump and frame costs, as JSON.
EMSCRIPTEN_KEEPALIVE const char* md_web_state() {
  answer = game ? game->stateJson() : "null";
  return answer.c_str();
}

/// The page is going away.
EMSCRIPTEN_KEEPALIVE void md_web_page_hide() {
  if (game) game->pageHide();
}

/// Plays the replay at `path` (in the page's file system) headless and compares every frame,
/// as `melondrive replay FILE --check` does; returns the exit code and report, as JSON.
EMSCRIPTEN_KEEPALIVE const char* md_web_replay_check(const char* path) {
  app::ReplayOptions o;
  o.file = path;
  o.check = true;
  std::ostringstream out, err;
  const int code = app::runReplay(o, out, err);
  std::string text = out.str() + err.str();
  std::string escaped;
  for (char c : text) escaped += c == '"' ? std::string("\\\"") : c == '\n' ? std::string("\\n") : c == '\\' ? std::string("\\\\") : std::string(1, c);
  answer = "{\"code\":" + std::to_string(code) + ",\"report\":\"" + escaped + "\"}";
  return answer.c_str();
}
}

EM_JS(void, md_mount_store, (), {
  FS.mkdir('/store');
  FS.mount(IDBFS, {}, '/store');
  FS.syncfs(true, (err) => {
    if (err) console.error('melondrive: the stored progress cannot be read in this browser: ' + err);
    Module._md_web_start();
  });
});

int main() {
  md_mount_store();
  return 0;
}
