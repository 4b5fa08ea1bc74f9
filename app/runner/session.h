// The state of a scenario run: the running program, the store that outlives restarts,
// the script position for messages and the tally of expectations.
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/host/game_host.h"
#include "app/runner/runner.h"
#include "app/runner/screen.h"
#include "app/runner/transcript.h"
#include "platform/input/pointer_router.h"
#include "platform/store/memory_store.h"

namespace app {

class Session {
 public:
  /// Failures go to `out`, the game's error lines to `err`.
  Session(const RunOptions& options, std::ostream& out, std::ostream& err);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  /// Starts script `file`: a fresh program, and a fresh store unless the run has a store file.
  void beginScript(const std::string& file);
  /// A fresh start of the program that keeps the store.
  void restart();
  /// The line being run and its case of a `for` block (empty outside blocks), for messages.
  void at(int line, std::string label = {}) {
    line_ = line;
    label_ = std::move(label);
  }

  /// The running program.
  GameHost& host() { return *host_; }
  /// The running program's world.
  md::World& world() { return host_->world(); }
  /// The one object an OBJECT argument names; throws ScriptError.
  md::SceneObject& object(const std::string& arg);
  /// Runs `n` frames.
  void runFrames(long n);
  /// Runs frames until `s` seconds have passed (game time; unscaled time while paused), or
  /// until `done` answers true (asked before each frame).
  void runSeconds(double s, const std::function<bool()>& done = {});
  /// The options of the run.
  const RunOptions& options() const { return options_; }
  /// Counts an expectation; when it failed prints "FILE:LINE: <failure>".
  void expect(bool ok, const std::string& failure);
  /// Pointers on the script's screen (clicks at screen points), for the running program.
  md::PointerRouter& pointers() { return *pointers_; }
  /// The picture of the world, drawn now; a ScriptError when the run has no --render.
  Screen& drawScreen(const char* command);
  /// Where actions, scenes and stored values are told.
  Transcript& transcript() { return transcript_; }
  /// The finger that holds `object`: the one already on it, else a new one, so a script can
  /// hold several controls at once (accelerator and steering), as two thumbs would.
  int fingerOn(const md::SceneObject& object);
  /// Lifts the finger from `object` and answers it (the first finger when none was on it).
  int liftFinger(const md::SceneObject& object);

  /// Expectations that held so far, over every script.
  int passed() const { return passed_; }
  /// Expectations that failed so far, over every script.
  int failed() const { return failed_; }

 private:
  void launch();

  const RunOptions& options_;
  std::ostream& out_;
  std::ostream& err_;
  float frameTime_;
  Transcript transcript_;
  std::unique_ptr<md::MemoryStore> memory_;  // the "device" store of a run without a store file
  std::unique_ptr<GameHost> host_;
  std::unique_ptr<md::PointerRouter> pointers_;
  std::unique_ptr<Screen> screen_;  // one for the whole run: opening a context is slow
  std::vector<std::pair<md::ObjectRef, int>> fingers_;  // held objects and their fingers
  std::string file_;
  int line_ = 0;
  std::string label_;
  int passed_ = 0;
  int failed_ = 0;
};

}  // namespace app
