// The conventions of melondrive's command line: --version and --help tell what they must,
// an unknown option or command is one line and exit 2, an option before a command is
// applied to it or refused, and a missing data folder is told naming MELONDRIVE_DATA.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/build_info.h"
#include "app/host/data_dir.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace {

// What one run leaves behind: the value runCommandLine returned and what it wrote to each stream,
// kept apart so that a test can demand an exact message on one and nothing on the other.
struct Result {
  int code;
  std::string out;
  std::string err;
};

// Runs the command line inside the test process. The program's name goes in front, as argv[0]
// would be, so {"--help"} is passed as a count of 2. The pointers in argv point into the strings
// of args, so args must not change once they are collected.
Result melondrive(std::vector<std::string> args) {
  args.insert(args.begin(), "melondrive");
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::ostringstream out, err;
  const int code = app::runCommandLine(static_cast<int>(argv.size()), argv.data(), out, err);
  return {code, out.str(), err.str()};
}

// Counts newline characters, so "a\n" is 1 while an unterminated "a" is 0.
std::size_t lines(const std::string& s) { return static_cast<std::size_t>(std::count(s.begin(), s.end(), '\n')); }

TEST(CommandLineTest, VersionTellsTheVersionAndTheCommit) {
  const Result r = melondrive({"--version"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, std::string("melondrive ") + app::buildVersion() + " (commit " + app::buildCommit() + ")\n");
  // The comparison above would hold for an empty commit too, since both of its sides call
  // buildCommit().
  EXPECT_NE(std::string(app::buildCommit()), "");
}

TEST(CommandLineTest, HelpNamesTheDataFolderInUseAndMelondriveData) {
  const Result r = melondrive({"--help"});
  EXPECT_EQ(r.code, 0);
  EXPECT_NE(r.out.find("MELONDRIVE_DATA"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("In use: " + app::dataDir() + " ("), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("last-run.log"), std::string::npos) << r.out;
}

TEST(CommandLineTest, WhatCannotBeUnderstoodIsOneLinePointingAtHelpAndExitsTwo) {
  struct Case {
    std::vector<std::string> args;
    // Empty where the exact wording is left open; the exit code, the single line and its ending
    // are still checked.
    std::string line;
  };
  const std::vector<Case> cases = {
      {{"--bogus"}, "melondrive: unknown option --bogus; see 'melondrive --help'\n"},
      {{"frobnicate"}, "melondrive: unknown command 'frobnicate'; see 'melondrive --help'\n"},
      {{"run", "--bogus", "a.scn"}, "melondrive: unknown option --bogus for 'run'; see 'melondrive run --help'\n"},
      {{"check-scenes", "a", "b"}, "melondrive: unexpected argument 'b' for 'check-scenes'; see 'melondrive check-scenes --help'\n"},
      {{"run", "--size", "big", "a.scn"}, ""},
      {{"run", "--fps", "fast", "a.scn"}, ""},
      {{"run"}, ""},
      {{"--record", "x.replay", "demo"},
       "melondrive: --record applies to the game in a window, not to 'demo'; see 'melondrive --help'\n"},
      {{"--state-file", "s.txt", "run", "a.scn"},
       "melondrive: --state-file applies to the game in a window, not to 'run'; see 'melondrive --help'\n"},
      {{"--settings", "s.json", "check-scenes"},
       "melondrive: --settings applies to the game in a window, not to 'check-scenes'; see 'melondrive --help'\n"},
      {{"--store", "a.db", "replay", "r.replay"},
       "melondrive: --store applies to the game in a window, not to 'replay'; see 'melondrive --help'\n"},
      {{"--settings", "a.json", "run", "--settings", "b.json", "x.scn"},
       "melondrive: --settings is given twice, before and after 'run', with different values; see 'melondrive run "
       "--help'\n"},
  };
  for (const Case& c : cases) {
    const Result r = melondrive(c.args);
    // Several rows share a command, so the last argument joins the label. front() and back() need
    // at least one argument in every row.
    const std::string what = c.args.front() + " " + c.args.back();
    EXPECT_EQ(r.code, app::kUsageError) << what;
    EXPECT_EQ(lines(r.err), 1u) << what << ": " << r.err;
    // With a single newline counted above, this puts that newline right after the pointer to help.
    EXPECT_NE(r.err.find("--help'\n"), std::string::npos) << what << ": " << r.err;
    if (!c.line.empty()) {
      EXPECT_EQ(r.err, c.line) << what;
    }
    EXPECT_EQ(r.out, "") << what;
  }
}

TEST(CommandLineTest, OptionsBeforeACommandAreTheCommands) {
  mdtest::TempDir dir;
  // Settings that stop a start, so that where they were read shows.
  const std::string bad = dir.write("bad.json", "{\"links\": {\"share\": 5}}\n");
  for (const std::string cmd : {"demo", "run"}) {
    std::vector<std::string> args = {"--settings", bad, cmd};
    // run without a script is a usage error, as the {"run"} row above shows, so it gets one; demo
    // is given none.
    if (cmd == "run") args.push_back(app::dataDir() + "/scenes/demo.scn");
    const Result r = melondrive(args);
    EXPECT_NE(r.code, 0) << cmd;
    EXPECT_NE(r.err.find(bad + ": setting 'links.share' must be a string"), std::string::npos) << cmd << ": " << r.err;
  }
  // The option after the command must lead to the same message, so both positions are shown to
  // reach the same setting.
  const Result after = melondrive({"demo", "--settings", bad});
  EXPECT_NE(after.err.find(bad + ": setting 'links.share' must be a string"), std::string::npos) << after.err;
  // The same value before and after is no conflict.
  const Result same = melondrive({"--settings", bad, "run", "--settings", bad, app::dataDir() + "/scenes/demo.scn"});
  // Reaching the complaint about the file's content shows that the two options were not refused as
  // a conflict, which differing values are.
  EXPECT_NE(same.err.find(bad + ": setting"), std::string::npos) << same.err;

  // A scene folder before check-scenes is the folder checked.
  const Result checked = melondrive({"--scenes", dir.path().string(), "check-scenes"});
  // The folder holds bad.json and no scene. Exit 1 rather than kUsageError means the option was
  // accepted and the check itself failed.
  EXPECT_EQ(checked.code, 1);
  EXPECT_NE(checked.err.find(dir.path().string()), std::string::npos) << checked.err;

  // A store before run is the run's store.
  const std::string store = (dir.path() / "progress.db").string();
  const std::string script = dir.write("s.scn", "store Cash 4321\n");
  // The two runs are linked by the database file: this one stores 4321 with --store before the
  // command, the next expects it with --store after. An ASSERT, because the second run means
  // nothing if the first failed.
  ASSERT_EQ(melondrive({"--store", store, "run", script}).code, 0);
  const std::string check = dir.write("c.scn", "expect store Cash 4321\n");
  const Result stored = melondrive({"run", "--store", store, check});
  EXPECT_EQ(stored.code, 0) << stored.out << stored.err;
}

TEST(CommandLineTest, AMissingDataFolderIsToldNamingMelondriveData) {
  mdtest::TempDir dir;
  // The folder "nothing" is never created, so the variable names a path that does not exist. The
  // object is named so that it lives to the end of the test and covers the runs after the loop.
  const mdtest::ScopedEnv data("MELONDRIVE_DATA", (dir.path() / "nothing").string());
  // The first entry spells out the type so that the bare brace lists after it can take it. The
  // last one, {}, is the program started without arguments.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"demo"}, {"check-scenes"}, {"run", "a.scn"}, {}}) {
    const Result r = melondrive(args);
    EXPECT_EQ(r.code, app::kNoData) << r.err;
    EXPECT_EQ(r.err, "melondrive: MELONDRIVE_DATA=" + (dir.path() / "nothing").string() +
                         " holds no scenes/build.json; it must name the folder holding scenes/ and settings/\n");
  }
  // What needs no data still works; --help says there is none.
  EXPECT_EQ(melondrive({"--version"}).code, 0);
  const Result help = melondrive({"--help"});
  EXPECT_NE(help.out.find("In use: none: MELONDRIVE_DATA="), std::string::npos) << help.out;
}

}  // namespace
