/*
 * Turns the arguments into option structs with CLI11 and hands them to one runner, whose result
 * becomes the exit code. The stages keep a fixed order: parse, read the screen size, forward or
 * refuse the options written before a command, look for the data folder, dispatch. A failure in an
 * earlier stage returns with a message on err, before a runner starts. Runs in a window go through
 * WindowRun, which sets a log beside err and records the exit code at the end.
 */
#include "app/command_line.h"

#include <CLI/CLI.hpp>

#include <memory>
#include <vector>

#include "app/build_info.h"
#include "app/check_scenes.h"
#include "app/component_reference.h"
#include "app/host/data_dir.h"
#include "app/desktop/desktop_game.h"
#include "app/desktop/replay.h"
#include "app/host/run_log.h"
#include "app/runner/runner.h"
#include "app/runner/screen.h"
#include "app/scene_contract.h"
#include "platform/core/input_file.h"

namespace app {

namespace {

// An option of the game in a window that is written before a command: the commands that
// take it, each with its own option of the same meaning and the value that sets.
struct Forward {
  CLI::App* command;
  CLI::Option* own;
  std::string* value;
};
// The pointers lead into locals of runCommandLine, so a table of these is usable only during that
// call. An empty forwards list means that every command refuses the option, as with --record.
struct LeadingOption {
  CLI::Option* option;
  const std::string* value;
  std::vector<Forward> forwards;
};

// A null command stands for the program itself, so the reader is sent to the general help.
std::string helpPointer(const CLI::App* command) {
  return command ? "see 'melondrive " + command->get_name() + " --help'" : "see 'melondrive --help'";
}

// CLI11's reasons, made one line in our words.
std::string usageLine(const CLI::ParseError& e, const CLI::App* command) {
  std::string what = e.what();
  // Only the first stray argument is named: the text after the first ": ", cut at the next space.
  // A message ending in ": --foo bar" gives "--foo", and its leading dash makes it an unknown
  // option. A word without a dash is an unknown command when no command was chosen, else an
  // unexpected argument of that command.
  if (dynamic_cast<const CLI::ExtrasError*>(&e)) {
    const std::string::size_type colon = what.find(": ");
    std::string first = colon == std::string::npos ? what : what.substr(colon + 2);
    first = first.substr(0, first.find(' '));
    if (!first.empty() && first[0] == '-')
      what = "unknown option " + first + (command ? " for '" + command->get_name() + "'" : "");
    else if (!command)
      what = "unknown command '" + first + "'";
    else
      what = "unexpected argument '" + first + "' for '" + command->get_name() + "'";
  }
  // A reason may span several lines, while a usage error is promised as a single one.
  for (char& c : what)
    if (c == '\n') c = ' ';
  return "melondrive: " + what + "; " + helpPointer(command);
}

std::string helpFooter() {
  std::string now;
  // Help has to work without a data folder too, so the failed search becomes part of the text
  // instead of ending the program.
  try {
    const DataFolder d = findDataFolder();
    now = d.path + " (" + d.how + ")";
  } catch (const DataMissing& e) {
    now = std::string("none: ") + e.what();
  }
  return "Options written before a command are the command's when it takes them, else refused.\n"
         "Environment:\n"
         "  MELONDRIVE_DATA  the data folder (scenes/, settings/, models/, fonts/, icons/); without it\n"
         "                   ../share/melondrive next to the program. In use: " + now + "\n"
         "  XDG_DATA_HOME    progress in $XDG_DATA_HOME/melondrive/progress.db (default ~/.local/share)\n"
         "  XDG_STATE_HOME   the log of the last run in a window: $XDG_STATE_HOME/melondrive/last-run.log\n"
         "                   (default ~/.local/state)\n"
         "Exit codes: 0 done, 1 failed or cannot start, 2 the command line or a script is wrong.\n"
         "More: man 6 melondrive.";
}

// The runs in a window keep a log of the run; a log that cannot be written is told once.
struct WindowRun {
  // The tee is built on the log and declared after it, so it is destroyed first even when the run
  // throws and end() is not reached.
  std::unique_ptr<RunLog> log;
  std::unique_ptr<RunLogTee> tee;
  WindowRun(int argc, const char* const* argv, std::ostream& err) {
    log = std::make_unique<RunLog>(RunLog::defaultPath());
    // Written straight to err, since the tee does not exist yet.
    if (!log->problem().empty()) err << "melondrive: " << log->problem() << "\n";
    std::string args;
    for (int i = 1; i < argc; ++i) args += std::string(" ") + argv[i];
    log->info(versionLine() + ", started as melondrive" + args);
    log->info("data folder " + dataDir());
    tee = std::make_unique<RunLogTee>(err, *log);
  }
  // Callers pass the run itself as the argument, so the run has finished with the tee before it is
  // reset here. The code is handed back unchanged, to be returned directly.
  int end(int code) {
    tee.reset();
    log->setExitCode(code);
    return code;
  }
};

}  // namespace

std::string versionLine() { return std::string("melondrive ") + buildVersion() + " (commit " + buildCommit() + ")"; }

int runCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  CLI::App cli{"Melon Drive: a 3D driving game. With no command it opens the game in a window.", "melondrive"};
  cli.require_subcommand(0, 1);
  cli.set_version_flag("--version", versionLine(), "Print the version and the commit it was built from");
  // Passed as a function, so the data folder is searched for only when help is printed.
  cli.footer(helpFooter);

  // CLI11 keeps references to the variables bound below and fills them while parsing, so the
  // option structs must stay in place until then. The option pointers are owned by their app and
  // are kept to ask later whether an option was written.
  GameOptions game;
  CLI::Option* storeOpt =
      cli.add_option("--store", game.storePath, "Progress file (default: $XDG_DATA_HOME/melondrive/progress.db)");
  CLI::Option* scenesOpt =
      cli.add_option("--scenes", game.scenesDir, "Folder holding build.json (default: the shipped scenes)");
  CLI::Option* settingsOpt =
      cli.add_option("--settings", game.settingsPath, "Settings file merged over the shipped defaults");
  CLI::Option* recordOpt = cli.add_option("--record", game.recordPath, "Write a replay of this run to FILE (docs/replay.md)");
  CLI::Option* stateOpt =
      cli.add_option("--state-file", game.stateFile, "Write the state dump here on SIGUSR1 and on closing");

  RunOptions run;
  // Kept as text and read after parsing, so that a bad size is reported in this program's own
  // words.
  std::string renderSize;
  CLI::App* runCmd = cli.add_subcommand("run", "Run scenario scripts and report failed expectations");
  runCmd->add_option("files", run.files, "Scenario scripts (.scn), each a fresh start of the program")->required();
  CLI::Option* runScenes =
      runCmd->add_option("--scenes", run.scenesDir, "Folder holding build.json (default: the shipped scenes)");
  CLI::Option* runStore =
      runCmd->add_option("--store", run.storePath, "SQLite store file (default: a fresh in-memory store per script)");
  runCmd->add_option("--fps", run.fps, "Frames per second of game time (default 60)");
  CLI::Option* runSettings =
      runCmd->add_option("--settings", run.settingsPath, "Settings file merged over the shipped defaults");
  runCmd->add_flag("--transcript", run.transcript, "Also print the scenes opened, values stored and actions taken");
  runCmd->add_flag("--render", run.render, "Draw pictures offscreen for screenshot and expect pixel|region");
  runCmd->add_flag("--compare-screenshots", run.compareScreenshots,
                   "With --render: each screenshot FILE is compared with FILE as it stands instead of written");
  runCmd->add_option("--size", renderSize, "The screen scripts see, WIDTHxHEIGHT (default 1280x720)");

  RunOptions demo;
  CLI::App* demoCmd = cli.add_subcommand("demo", "Run the bundled demo scenario, telling what happens");
  CLI::Option* demoScenes =
      demoCmd->add_option("--scenes", demo.scenesDir, "Folder holding build.json (default: the shipped scenes)");
  CLI::Option* demoStore =
      demoCmd->add_option("--store", demo.storePath, "SQLite store file (default: a fresh in-memory store)");
  CLI::Option* demoSettings =
      demoCmd->add_option("--settings", demo.settingsPath, "Settings file merged over the shipped defaults");

  ReplayOptions replay;
  CLI::App* replayCmd = cli.add_subcommand("replay", "Play a recorded run back and compare every frame");
  replayCmd->add_option("file", replay.file, "A replay written with --record")->required();
  replayCmd->add_flag("--check", replay.check, "Headless and as fast as it goes: only compare");
  CLI::Option* replayScenes =
      replayCmd->add_option("--scenes", replay.scenesDir, "Folder holding build.json (default: the shipped scenes)");
  CLI::Option* replaySettings =
      replayCmd->add_option("--settings", replay.settingsPath, "Settings file merged over the shipped defaults");

  std::string checkDir;
  CLI::App* checkCmd = cli.add_subcommand("check-scenes", "Check every scene of a build list");
  CLI::Option* checkOwn = checkCmd->add_option("dir", checkDir, "Folder holding build.json (default: the shipped scenes)");

  std::string referenceCheck;
  CLI::App* componentsCmd =
      cli.add_subcommand("components", "Print the reference of every component type (docs/components.md)");
  componentsCmd->add_option("--check", referenceCheck, "Compare with this file instead; exit 1 when it differs");

  std::string contractCheck;
  CLI::App* contractCmd =
      cli.add_subcommand("scene-contract", "Print what each scene must hold (docs/scene-contract.md)");
  contractCmd->add_option("--check", contractCheck, "Compare with this file instead; exit 1 when it differs");

  // Which command takes which leading option. For example, --scenes before replay lands in
  // replay.scenesDir, while --store before replay is refused because replay has no entry in that
  // row. For check-scenes the counterpart of --scenes is the positional folder. A new command that
  // should accept a leading option needs an entry here.
  const std::vector<LeadingOption> leading = {
      {storeOpt, &game.storePath, {{runCmd, runStore, &run.storePath}, {demoCmd, demoStore, &demo.storePath}}},
      {scenesOpt,
       &game.scenesDir,
       {{runCmd, runScenes, &run.scenesDir},
        {demoCmd, demoScenes, &demo.scenesDir},
        {replayCmd, replayScenes, &replay.scenesDir},
        {checkCmd, checkOwn, &checkDir}}},
      {settingsOpt,
       &game.settingsPath,
       {{runCmd, runSettings, &run.settingsPath},
        {demoCmd, demoSettings, &demo.settingsPath},
        {replayCmd, replaySettings, &replay.settingsPath}}},
      {recordOpt, &game.recordPath, {}},
      {stateOpt, &game.stateFile, {}},
  };

  // Null means no command, which is the game in a window. At most one command is allowed, so the
  // front one is the one chosen. It is also asked after a failed parse, to name the command in the
  // message when parsing got that far.
  auto chosen = [&]() -> CLI::App* {
    const std::vector<CLI::App*> s = cli.get_subcommands();
    return s.empty() ? nullptr : s.front();
  };
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 reports --help and --version by throwing as well, with exit code 0; its own exit()
    // prints their text.
    if (e.get_exit_code() == 0) return cli.exit(e, out, err);
    err << usageLine(e, chosen()) << "\n";
    return kUsageError;
  }
  CLI::App* command = chosen();
  try {
    // Without --size the width and height keep the defaults of RunOptions.
    if (!renderSize.empty()) parseSize(renderSize, run.width, run.height);
  } catch (const std::invalid_argument& e) {
    err << "melondrive: --size: " << e.what() << "; " << helpPointer(runCmd) << "\n";
    return kUsageError;
  }

  if (command) {
    // With no command this step is skipped, as the game reads its own struct directly.
    for (const LeadingOption& l : leading) {
      if (l.option->count() == 0) continue;
      const std::string name = l.option->get_name();
      const Forward* to = nullptr;
      for (const Forward& f : l.forwards)
        if (f.command == command) to = &f;
      if (!to) {
        err << "melondrive: " << name << " applies to the game in a window, not to '" << command->get_name() << "'; "
            << helpPointer(nullptr) << "\n";
        return kUsageError;
      }
      // Repeating the same value is accepted. "--store a.db run --store a.db" runs, while "--store
      // a.db run --store b.db" ends with the usage error, so neither value silently wins. If the
      // option stands only before the command, its value is copied to the command's struct below.
      if (to->own && to->own->count() > 0 && *to->value != *l.value) {
        err << "melondrive: " << name << " is given twice, before and after '" << command->get_name()
            << "', with different values; " << helpPointer(command) << "\n";
        return kUsageError;
      }
      *to->value = *l.value;
    }
  }

  // Only the reference documents need no data; a check of a named folder reads only it.
  const bool needsData = command != componentsCmd && command != contractCmd && !(command == checkCmd && !checkDir.empty());
  if (needsData) {
    try {
      // Called only for its exception; the code below asks dataDir() for the path. Looking here
      // gives the commands that need data the same message and exit code.
      findDataFolder();
    } catch (const DataMissing& e) {
      err << "melondrive: " << e.what() << "\n";
      return kNoData;
    }
  }

  // A folder given by name replaces the shipped scenes; checkDir may also have been filled from a
  // leading --scenes.
  if (command == checkCmd) return checkScenes(checkDir.empty() ? dataDir() + "/scenes" : checkDir, out, err);
  if (command == runCmd) return runScenarios(run, out, err);
  if (command == componentsCmd) return componentReference(referenceCheck, out, err);
  if (command == contractCmd) return sceneContractDoc(contractCheck, out, err);
  if (command == demoCmd) {
    const std::string demoFile = dataDir() + "/scenes/demo.scn";
    // Shipped data is read only where it lies, never through a link leading out.
    if (!md::liesInside(dataDir() + "/scenes", demoFile)) {
      err << demoFile << ": not a file inside the scenes folder\n";
      return kRunError;
    }
    // The demo command has no file argument, so its one script is set here, and the transcript is
    // switched on because telling what happens is its purpose. From here it takes the same path as
    // run.
    demo.files = {demoFile};
    demo.transcript = true;
    return runScenarios(demo, out, err);
  }
  if (command == replayCmd) {
    // The headless comparison opens no window, so it writes to err directly and leaves the log of
    // the last run alone.
    if (replay.check) return runReplay(replay, out, err);
    WindowRun logged(argc, argv, err);
    return logged.end(runReplay(replay, out, *logged.tee));
  }
  WindowRun logged(argc, argv, err);
  // The pointer is lent: logged outlives the call to runGame. The game sends error lines of its
  // host to the err it is given, here the tee, and the other lines straight to this log.
  game.runLog = logged.log.get();
  return logged.end(runGame(game, out, *logged.tee));
}

}  // namespace app
