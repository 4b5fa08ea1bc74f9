// Replays: a run's input and frame times written as it happens (`--record FILE`), and
// played back (`melondrive replay FILE`), in the window or headless with `--check`, which
// compares the world's fingerprint after every frame with the recorded one and names the
// first frame that differs. The file format is in docs/replay.md.
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/desktop/input_line.h"

namespace app {

/// First line of every replay file.
inline constexpr const char* kReplayHeader = "melondrive replay 1";
/// Largest replay file read (about ten hours of play).
inline constexpr std::size_t kMaxReplayBytes = 64u << 20;

/// A replay file that cannot be used: "FILE:LINE: reason".
class ReplayError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ReplayFrame {
  std::vector<InputLine> input;  ///< fed before the frame
  float frameTime = 0;           ///< seconds, as the player's frame took
  uint64_t hash = 0;             ///< the world's fingerprint after it
  int line = 0;                  ///< where the frame stands in the file
};

struct Replay {
  std::string file;
  md::Vec2 screen{1280, 720};
  /// Store keys as the run first read them: a value, or nullopt for an absent key.
  std::vector<std::pair<std::string, std::optional<int32_t>>> reads;
  std::vector<ReplayFrame> frames;
  /// Input after the last frame (the player quit before another frame ran).
  std::vector<InputLine> trailing;
};

/// Reads and checks a replay file; throws ReplayError naming the file and line.
Replay loadReplay(const std::string& path);
/// Checks replay `text` read from `path`; throws ReplayError naming the file and line.
Replay parseReplay(const std::string& path, const std::string& text);

/// Writes a replay as the game runs; every frame reaches the file at once, so a replay of
/// a crash is kept up to the crash.
class ReplayRecorder {
 public:
  /// Creates (or replaces) the file, which must be a regular file or absent in a folder
  /// that may be written; throws std::runtime_error naming it.
  ReplayRecorder(const std::string& path, md::Vec2 screen);
  /// Input fed before the next frame.
  void input(const InputLine& line);
  /// A store key the run read for the first time.
  void firstRead(const std::string& key, std::optional<int32_t> value);
  /// A frame ran `frameTime` seconds and left the world with fingerprint `hash`; throws
  /// std::runtime_error naming the file when what was written so far did not reach it.
  void frame(float frameTime, uint64_t hash);
  /// Writes what is left; throws std::runtime_error naming the file when it did not reach it.
  void finish();
  int frames() const { return frames_; }

 private:
  std::ofstream out_;
  std::string path_;
  int frames_ = 0;
};

struct ReplayOptions {
  std::string file;
  bool check = false;         ///< headless, as fast as it goes
  std::string scenesDir;      ///< empty: the shipped scenes
  std::string settingsPath;   ///< empty: the shipped settings
};

/// Exit codes of `melondrive replay`: every frame matched / a frame differed / the file is bad.
inline constexpr int kReplayMatched = 0;
inline constexpr int kReplayDiffered = 1;
inline constexpr int kReplayBad = 2;

/// Plays a replay back and compares every frame; reports to `out`, file errors to `err`.
int runReplay(const ReplayOptions& options, std::ostream& out, std::ostream& err);

}  // namespace app
