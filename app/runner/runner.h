// The scenario runner: runs scenario scripts headless against the real program and
// reports failed expectations. The language is documented in docs/scenario-language.md.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace app {

struct RunOptions {
  std::vector<std::string> files;  ///< scripts, run in order, each a fresh start of the program
  std::string scenesDir;           ///< folder holding build.json; empty: <dataDir>/scenes
  std::string storePath;           ///< SQLite store file; empty: a fresh in-memory store per script
  std::string settingsPath;        ///< settings merged over the shipped defaults; empty: defaults only
  double fps = 60;                 ///< frames per second of game time (fixed frame time 1/fps)
  bool transcript = false;         ///< also tell what happened: scenes opened, values stored, actions
  bool render = false;             ///< draw pictures (screenshots, pixel checks) offscreen with OpenGL
  /// `screenshot FILE` compares the picture with FILE (app/runner/picture_check.h) instead of writing it
  bool compareScreenshots = false;
  int width = 1280;                ///< the screen scripts see: pointer clicks, layout and pictures
  int height = 720;
};

/// Frame rates a run accepts: below the lowest, physics would not keep up with game time
/// (docs/frame-order.md); above the highest, frame times become too small to add up.
inline constexpr double kMinFps = 5;
inline constexpr double kMaxFps = 1000;

/// Exit code of a run: every expectation held.
inline constexpr int kRunPassed = 0;
/// Exit code of a run: at least one expectation failed.
inline constexpr int kRunFailed = 1;
/// Exit code of a run: a script could not be run (malformed line, unknown object, bad file).
inline constexpr int kRunError = 2;

/// Runs the scripts; failures, the transcript and the summary go to `out`, errors to `err`.
int runScenarios(const RunOptions& options, std::ostream& out, std::ostream& err);

}  // namespace app
