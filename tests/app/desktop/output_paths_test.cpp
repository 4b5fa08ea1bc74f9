// The window game refuses, before any window opens, to write its state dump or replay
// anywhere but a regular file (or a new one) in a folder it may write.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <sstream>

#include "app/desktop/desktop_game.h"
#include "support/temp_dir.h"

namespace {

TEST(GameOutputPaths, ADeviceFifoOrMissingFolderIsRefusedByNameBeforeTheGameStarts) {
  mdtest::TempDir dir;
  const std::string fifo = (dir.path() / "fifo").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    bool record;  // else the state file
    std::string path;
    std::string problem;
  };
  const Case cases[] = {
      {true, "/dev/full", "it is a character device, not a regular file"},
      {false, "/dev/null", "it is a character device, not a regular file"},
      {false, fifo, "it is a FIFO, not a regular file"},
      {true, fifo, "it is a FIFO, not a regular file"},
      {true, (dir.path() / "none/run.replay").string(), "no folder " + (dir.path() / "none").string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    app::GameOptions o;
    o.storePath = (dir.path() / "progress.db").string();
    (c.record ? o.recordPath : o.stateFile) = c.path;
    std::ostringstream out, err;
    EXPECT_EQ(app::runGame(o, out, err), app::kGameCannotStart);
    EXPECT_EQ(err.str(), "melondrive: " + c.path + ": cannot be written (" + (c.record ? "--record" : "--state-file") +
                             "): " + c.problem + "\n");
  }
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "progress.db"));
}

}  // namespace
