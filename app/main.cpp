// melondrive: runs the bundled demo scenario, scenario scripts (`run`) or a check of the
// shipped scenes (`check-scenes`). See docs/scenario-language.md.
#include <CLI/CLI.hpp>
#include <iostream>

#include "app/check_scenes.h"
#include "app/component_reference.h"
#include "app/game_host.h"
#include "app/runner/runner.h"

int main(int argc, char** argv) {
  CLI::App cli{"Melon Drive: run scenario scripts against the game, or check its scenes"};
  cli.require_subcommand(0, 1);

  app::RunOptions run;
  CLI::App* runCmd = cli.add_subcommand("run", "Run scenario scripts headless and report failed expectations");
  runCmd->add_option("files", run.files, "Scenario scripts (.scn), each a fresh start of the program")->required();
  runCmd->add_option("--scenes", run.scenesDir, "Folder holding build.json (default: the shipped scenes)");
  runCmd->add_option("--store", run.storePath, "SQLite store file (default: a fresh in-memory store per script)");
  runCmd->add_option("--fps", run.fps, "Frames per second of game time (default 60)");
  runCmd->add_option("--settings", run.settingsPath, "Settings file merged over the shipped defaults");
  runCmd->add_flag("--transcript", run.transcript, "Also print the scenes opened, values stored and actions taken");

  std::string checkDir;
  CLI::App* checkCmd = cli.add_subcommand("check-scenes", "Check every scene of a build list");
  checkCmd->add_option("dir", checkDir, "Folder holding build.json (default: the shipped scenes)");

  std::string referenceCheck;
  CLI::App* componentsCmd =
      cli.add_subcommand("components", "Print the reference of every component type (docs/components.md)");
  componentsCmd->add_option("--check", referenceCheck, "Compare with this file instead; exit 1 when it differs");

  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return cli.exit(e) == 0 ? 0 : app::kRunError;
  }

  if (*checkCmd) return app::checkScenes(checkDir.empty() ? app::dataDir() + "/scenes" : checkDir, std::cout, std::cerr);
  if (*runCmd) return app::runScenarios(run, std::cout, std::cerr);
  if (*componentsCmd) return app::componentReference(referenceCheck, std::cout, std::cerr);

  // No command: the bundled demo, told as it happens.
  app::RunOptions demo;
  demo.files = {app::dataDir() + "/scenes/demo.scn"};
  demo.transcript = true;
  return app::runScenarios(demo, std::cout, std::cerr);
}
