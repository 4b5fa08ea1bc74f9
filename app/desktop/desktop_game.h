// The game in a window: `melondrive` with no command. SDL events become the world's input
// (keys, mouse, touch fingers), each frame runs the engine's frame order with the renderer
// drawing at its end, the sound follows, and the window shows the picture. F11 switches
// fullscreen. Progress is kept in the store file. Optionally it records a replay and
// writes a state dump on request.
#pragma once

#include <ostream>
#include <string>

namespace app {

class RunLog;

struct GameOptions {
  std::string scenesDir;     ///< folder holding build.json; empty: the shipped scenes
  std::string storePath;     ///< the progress file; empty: the player's (defaultStorePath())
  std::string settingsPath;  ///< settings merged over the shipped defaults
  std::string recordPath;    ///< --record: write a replay of the run here
  std::string stateFile;     ///< --state-file: where SIGUSR1 and closing write the state dump
  RunLog* runLog = nullptr;  ///< where the game's information lines go as well (errors reach it through `err`)
};

/// Exit code when the game cannot be shown: no display, no OpenGL 3.3, a bad file.
inline constexpr int kGameCannotStart = 1;
/// Exit code when the game ran but its replay (--record) could not be written whole: a
/// failure, as every command tells one.
inline constexpr int kGameReplayLost = 1;

/// Runs the game until the window is closed; returns the exit code.
int runGame(const GameOptions& options, std::ostream& out, std::ostream& err);

/// The line said when there is no display, naming what works without one.
std::string noDisplayMessage();

}  // namespace app
