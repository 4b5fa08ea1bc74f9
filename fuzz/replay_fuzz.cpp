// Fuzz target: a replay file, read as `melondrive replay FILE` reads it. One that is
// accepted and short is then played on the shipped scenes without comparing fingerprints
// (a fuzzed one never matches), so its store values and input lines reach the game.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "app/desktop/input_line.h"
#include "app/desktop/replay.h"
#include "app/host/game_host.h"
#include "fuzz/fuzz_support.h"
#include "platform/store/memory_store.h"
#include "platform/input/pointer_router.h"

namespace {

// Beyond this a replay is only read: playing it would be slow, not wrong.
constexpr std::size_t kMaxFramesPlayed = 300;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const bool dataSet = [] { return setenv("MELONDRIVE_DATA", fuzz::sourceDir().c_str(), 1) == 0; }();
  (void)dataSet;
  static const fuzz::ScratchDir dir("replay");
  const std::string path = dir.write("run.replay", data, size);
  app::Replay replay;
  try {
    replay = app::loadReplay(path);
  } catch (const app::ReplayError&) {
    return 0;  // refused, naming the file and line
  }
  if (replay.frames.size() > kMaxFramesPlayed) return 0;

  md::MemoryStore memory;
  for (const auto& [key, value] : replay.reads)
    if (value) memory.setInt(key, *value);
  app::HostOptions options;
  options.store = &memory;
  app::GameHost host(options);
  md::PointerRouter router(host.world());
  router.setScreenSize(replay.screen);
  host.start();
  for (const app::ReplayFrame& frame : replay.frames) {
    for (const app::InputLine& line : frame.input) app::apply(line, host.world(), router);
    host.frame(frame.frameTime);
    router.frameDone();
  }
  for (const app::InputLine& line : replay.trailing) app::apply(line, host.world(), router);
  return 0;
}
