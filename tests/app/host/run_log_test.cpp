// The log of the last run: where it goes, that it replaces the last run's, keeps under its
// bound, gets every error line that goes to stderr, and never writes through a link; and
// the game in a window, started without a display, leaves the line it said there.
#include "app/host/run_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/command_line.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as written, so the size can be held against the log's bound. A file
// that cannot be opened reads as an empty string.
std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(RunLogTest, ItsPlaceFollowsTheBaseDirectoryRules) {
  // HOME is set from the start, so the first case also shows that XDG_STATE_HOME wins over it.
  const mdtest::ScopedEnv home("HOME", "/home/player");
  {
    const mdtest::ScopedEnv state("XDG_STATE_HOME", "/var/state");
    EXPECT_EQ(app::RunLog::defaultPath(), "/var/state/melondrive/last-run.log");
  }
  // Unset, empty and relative values all count as not given, and the path falls back to
  // .local/state under HOME.
  for (const std::optional<std::string>& ignored : {std::optional<std::string>{}, {""}, {"relative/state"}}) {
    const mdtest::ScopedEnv state("XDG_STATE_HOME", ignored);
    EXPECT_EQ(app::RunLog::defaultPath(), "/home/player/.local/state/melondrive/last-run.log");
  }
  // With neither variable there is no place for a log: the path is empty, and a log opened on it
  // reports a problem instead of throwing.
  const mdtest::ScopedEnv state("XDG_STATE_HOME", std::nullopt);
  const mdtest::ScopedEnv noHome("HOME", std::nullopt);
  EXPECT_EQ(app::RunLog::defaultPath(), "");
  EXPECT_NE(app::RunLog("").problem(), "");
}

TEST(RunLogTest, ErrorsToStderrAreInTheLogWhichReplacesTheLastRunsAndIsClosedWithTheExitCode) {
  mdtest::TempDir dir;
  const fs::path file = dir.path() / "state/melondrive/last-run.log";
  dir.write("state/melondrive/last-run.log", "the run before\n");
  std::ostringstream err;
  {
    app::RunLog log(file.string());
    ASSERT_EQ(log.problem(), "");
    // Declared after the log, so it is destroyed first, while the log is still there to take what
    // the tee passes on.
    app::RunLogTee tee(err, log);
    log.info("started");
    // Three insertions make one error line in the log: pieces are joined up to the newline, not
    // logged one by one.
    tee << "melondrive: no sound: " << 42 << "\n";
    tee << "melondrive: a line without its end";
    log.setExitCode(3);
  }
  // The stream gets exactly what was written, with no time and no added newline, while the log
  // ends the unfinished line itself.
  EXPECT_EQ(err.str(), "melondrive: no sound: 42\nmelondrive: a line without its end");
  const std::string text = readAll(file);
  EXPECT_EQ(text.find("the run before"), std::string::npos) << text;
  EXPECT_NE(text.find(" info: started\n"), std::string::npos) << text;
  EXPECT_NE(text.find(" error: melondrive: no sound: 42\n"), std::string::npos) << text;
  EXPECT_NE(text.find(" error: melondrive: a line without its end\n"), std::string::npos) << text;
  EXPECT_NE(text.find(" info: the run ended with exit code 3\n"), std::string::npos) << text;
  // Each line starts with its time in UTC.
  EXPECT_EQ(text.substr(4, 1) + text.substr(10, 1) + text.substr(23, 1), "-TZ") << text;
}

TEST(RunLogTest, ALongRunKeepsItsLogUnderTheBoundSayingHowMuchWasLeftOut) {
  mdtest::TempDir dir;
  const fs::path file = dir.path() / "last-run.log";
  {
    app::RunLog log(file.string(), 4096);
    // The messages alone come to 7890 bytes (10 of 6, 90 of 7 and 900 of 8 characters), so they
    // pass 4096 even before times and levels are added.
    for (int i = 0; i < 1000; ++i) log.error("line " + std::to_string(i));
  }
  const std::string text = readAll(file);
  // The bound covers the whole file, including the note on left-out lines and the closing line.
  // The earliest lines are kept, and the exit code is 0 when none was set.
  EXPECT_LE(text.size(), 4096u);
  EXPECT_NE(text.find(" error: line 0\n"), std::string::npos);
  EXPECT_NE(text.find(" more lines left out: the log is kept under 4 KiB\n"), std::string::npos) << text;
  EXPECT_NE(text.find("the run ended with exit code 0\n"), std::string::npos) << text;
}

TEST(RunLogTest, ALinkInItsPlaceIsNotWrittenThrough) {
  mdtest::TempDir dir;
  const std::string precious = dir.write("precious.txt", "keep me\n");
  const fs::path link = dir.path() / "last-run.log";
  fs::create_symlink(precious, link);
  app::RunLog log(link.string());
  EXPECT_EQ(log.problem(), link.string() + ": the log of this run cannot be written: it is a symbolic link");
  // Logging after a problem is still allowed; it must simply not reach the link's target.
  log.error("x");
  EXPECT_EQ(readAll(precious), "keep me\n");
}

TEST(RunLogTest, TheGameWithoutADisplayLeavesItsLineInTheLog) {
  mdtest::TempDir dir;
  // Sends the log into the temporary folder, away from the state folder of whoever runs the tests.
  const mdtest::ScopedEnv state("XDG_STATE_HOME", dir.path().string());
  const mdtest::ScopedEnv x("DISPLAY", std::nullopt);
  const mdtest::ScopedEnv wayland("WAYLAND_DISPLAY", std::nullopt);
  // Unset along with the two displays, because SDL takes a video driver named here, and some of
  // its drivers need no display.
  const mdtest::ScopedEnv driver("SDL_VIDEODRIVER", std::nullopt);
  const char* argv[] = {"melondrive", "--store", "unused.db"};
  std::ostringstream out, err;
  EXPECT_EQ(app::runCommandLine(3, argv, out, err), 1);
  const std::string printed = err.str();
  // Exactly one line is required, so that cutting the last character leaves the bare message to
  // look for in the log.
  ASSERT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
  const std::string said = printed.substr(0, printed.size() - 1);
  EXPECT_EQ(said.rfind("melondrive: no display", 0), 0u) << said;
  const std::string text = readAll(dir.path() / "melondrive/last-run.log");
  EXPECT_NE(text.find(" info: " + app::versionLine() + ", started as melondrive --store unused.db\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find(" info: data folder "), std::string::npos) << text;
  EXPECT_NE(text.find(" error: " + said + "\n"), std::string::npos) << text;
  EXPECT_NE(text.find("the run ended with exit code 1\n"), std::string::npos) << text;
  // The mask leaves out the set-id and sticky bits; what remains must be 0700, a folder open to
  // its owner alone.
  EXPECT_EQ(fs::status(dir.path() / "melondrive").permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST(RunLogTest, AFolderInTheWayIsToldNamingIt) {
  mdtest::TempDir dir;
  // A plain file takes the name the log needs for a folder. The message must give the log's path
  // first, then this file; the reason after it is left free.
  const std::string blocker = dir.write("state", "a file where the folder should be\n");
  app::RunLog log((dir.path() / "state/melondrive/last-run.log").string());
  EXPECT_EQ(log.problem().rfind((dir.path() / "state/melondrive/last-run.log").string() +
                                    ": the log of this run cannot be written: " + blocker + ": ",
                                0),
            0u)
      << log.problem();
}

}  // namespace
