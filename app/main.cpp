// melondrive: with no command, the game in a window; `demo` runs the bundled demo scenario,
// `run` scenario scripts (headless, or with --render pictures), `replay` plays a recorded
// run back, `check-scenes` checks the shipped scenes. See README.md and docs/.
#include <CLI/CLI.hpp>
#include <iostream>

#include "app/check_scenes.h"
#include "app/component_reference.h"
#include "app/desktop/desktop_game.h"
#include "app/desktop/replay.h"
#include "app/host/game_host.h"
#include "app/runner/runner.h"
#include "app/runner/screen.h"
#include "app/scene_contract.h"

int main(int argc, char** argv) {
  CLI::App cli{"Melon Drive: a 3D driving game. With no command it opens the game in a window."};
  cli.require_subcommand(0, 1);

  app::GameOptions game;
  cli.add_option("--store", game.storePath, "Progress file (default: $XDG_DATA_HOME/melondrive/progress.db)");
  cli.add_option("--scenes", game.scenesDir, "Folder holding build.json (default: the shipped scenes)");
  cli.add_option("--settings", game.settingsPath, "Settings file merged over the shipped defaults");
  cli.add_option("--record", game.recordPath, "Write a replay of this run to FILE (docs/replay.md)");
  cli.add_option("--state-file", game.stateFile, "Write the state dump here on SIGUSR1 and on closing");

  app::RunOptions run;
  std::string renderSize;
  CLI::App* runCmd = cli.add_subcommand("run", "Run scenario scripts and report failed expectations");
  runCmd->add_option("files", run.files, "Scenario scripts (.scn), each a fresh start of the program")->required();
  runCmd->add_option("--scenes", run.scenesDir, "Folder holding build.json (default: the shipped scenes)");
  runCmd->add_option("--store", run.storePath, "SQLite store file (default: a fresh in-memory store per script)");
  runCmd->add_option("--fps", run.fps, "Frames per second of game time (default 60)");
  runCmd->add_option("--settings", run.settingsPath, "Settings file merged over the shipped defaults");
  runCmd->add_flag("--transcript", run.transcript, "Also print the scenes opened, values stored and actions taken");
  runCmd->add_flag("--render", run.render, "Draw pictures offscreen for screenshot and expect pixel|region");
  runCmd->add_flag("--compare-screenshots", run.compareScreenshots,
                   "With --render: each screenshot FILE is compared with FILE as it stands instead of written");
  runCmd->add_option("--size", renderSize, "The screen scripts see, WIDTHxHEIGHT (default 1280x720)");

  app::RunOptions demo;
  CLI::App* demoCmd = cli.add_subcommand("demo", "Run the bundled demo scenario, telling what happens");

  app::ReplayOptions replay;
  CLI::App* replayCmd = cli.add_subcommand("replay", "Play a recorded run back and compare every frame");
  replayCmd->add_option("file", replay.file, "A replay written with --record")->required();
  replayCmd->add_flag("--check", replay.check, "Headless and as fast as it goes: only compare");
  replayCmd->add_option("--scenes", replay.scenesDir, "Folder holding build.json (default: the shipped scenes)");
  replayCmd->add_option("--settings", replay.settingsPath, "Settings file merged over the shipped defaults");

  std::string checkDir;
  CLI::App* checkCmd = cli.add_subcommand("check-scenes", "Check every scene of a build list");
  checkCmd->add_option("dir", checkDir, "Folder holding build.json (default: the shipped scenes)");

  std::string referenceCheck;
  CLI::App* componentsCmd =
      cli.add_subcommand("components", "Print the reference of every component type (docs/components.md)");
  componentsCmd->add_option("--check", referenceCheck, "Compare with this file instead; exit 1 when it differs");

  std::string contractCheck;
  CLI::App* contractCmd =
      cli.add_subcommand("scene-contract", "Print what each scene must hold (docs/scene-contract.md)");
  contractCmd->add_option("--check", contractCheck, "Compare with this file instead; exit 1 when it differs");

  try {
    cli.parse(argc, argv);
    if (!renderSize.empty()) app::parseSize(renderSize, run.width, run.height);
  } catch (const CLI::ParseError& e) {
    return cli.exit(e) == 0 ? 0 : app::kRunError;
  } catch (const std::invalid_argument& e) {
    std::cerr << "--size: " << e.what() << "\n";
    return app::kRunError;
  }

  if (*checkCmd) return app::checkScenes(checkDir.empty() ? app::dataDir() + "/scenes" : checkDir, std::cout, std::cerr);
  if (*runCmd) return app::runScenarios(run, std::cout, std::cerr);
  if (*componentsCmd) return app::componentReference(referenceCheck, std::cout, std::cerr);
  if (*contractCmd) return app::sceneContractDoc(contractCheck, std::cout, std::cerr);
  if (*replayCmd) return app::runReplay(replay, std::cout, std::cerr);
  if (*demoCmd) {
    demo.files = {app::dataDir() + "/scenes/demo.scn"};
    demo.transcript = true;
    return app::runScenarios(demo, std::cout, std::cerr);
  }
  return app::runGame(game, std::cout, std::cerr);
}
