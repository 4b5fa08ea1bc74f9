// The program and its store file: what a player sees when the file is damaged, and when
// the last commit at exit cannot be saved.
#include "app/host/game_host.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "app/runner_fixture.h"
#include "platform/core/input_file.h"
#include "support/temp_dir.h"

namespace {

using mdtest::RunnerTest;

TEST_F(RunnerTest, ADamagedStoreIsReplacedByTheCopyFromTheLastCleanExitSayingSoOnce) {
  app::RunOptions o;
  o.storePath = scratch("progress.db");
  // This run leaves behind both the store and the copy kept at a clean exit, each with Cash at
  // 100; the second run depends on that copy.
  ASSERT_EQ(run({script("first.scn", "store Cash 100\n")}, o).code, app::kRunPassed);
  // Cut one byte off: the key index no longer matches its rows.
  std::filesystem::resize_file(o.storePath, std::filesystem::file_size(o.storePath) - 1);

  // Cash 100 can come only from the copy here. Writing 300 and reading it back after a restart
  // shows that the replacement store takes commits too.
  const std::string file = script("second.scn", "expect store Cash 100\nstore Cash 300\nrestart\nexpect store Cash 300\n");
  const auto r = run({file}, o);
  EXPECT_EQ(r.code, app::kRunPassed) << r.out << r.err;
  // The text stops at the open bracket because the wording of the integrity check is left free;
  // rfind with position 0 makes this a prefix test.
  const std::string start = file + ": game error: " + o.storePath + ": damaged progress store (integrity check: ";
  EXPECT_EQ(r.err.rfind(start, 0), 0u) << r.err;
  EXPECT_NE(r.err.find("; moved aside to " + o.storePath + ".damaged-"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("; continuing from the copy kept at the last clean exit\n"), std::string::npos) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;  // one line, and the restart is quiet
}

TEST_F(RunnerTest, AStoreThatIsNotOursStopsTheStartNamingTheFile) {
  app::RunOptions o;
  o.storePath = scratch("progress.db");
  {
    sqlite3* db = nullptr;
    // SQLite creates the missing file, and the table makes it a real database whose application_id
    // stays at the default 0, the value the message quotes.
    sqlite3_open(o.storePath.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE notes(x)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  const std::string file = script("start.scn", "expect scene 0\n");
  const auto r = run({file}, o);
  EXPECT_EQ(r.code, app::kRunError);
  EXPECT_EQ(r.err, file + ": the program could not start: " + o.storePath +
                       ": not a Melon Drive progress store (application_id is 0, another program's file); left "
                       "untouched\n");
}

TEST_F(RunnerTest, AClosingCommitThatCannotBeSavedIsLoggedWithThePath) {
  app::HostOptions ho;
  ho.storePath = scratch("progress.db");
  ho.storeWaits.commitMs = 0;
  ho.storeWaits.exitAttempts = 2;
  ho.storeWaits.exitMs = 5;
  // Both are declared outside the block because the host still logs while it is destroyed, and the
  // lock held through the second connection must outlast it.
  std::string heard;
  sqlite3* other = nullptr;
  {
    app::GameHost host(ho);
    host.start();
    host.log().setEcho([&](const md::LogLine& l) { heard += l.text + "\n"; });
    host.store().setInt("Cash", 42);
    ASSERT_EQ(sqlite3_open_v2(ho.storePath.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once. A plain BEGIN would lock nothing until its
    // first statement, and the host's commit would go through.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    host.frame(1 / 60.f);
    EXPECT_EQ(heard, "store commit failed: " + ho.storePath + ": commit failed: database is locked\n");
    // Emptied so that the check after the block sees just what the host logs as it is destroyed.
    heard.clear();
  }
  // One key, since Cash alone was changed; the 2 is exitAttempts from above.
  EXPECT_EQ(heard, ho.storePath + ": 1 stored key not saved after 2 attempts: commit failed: database is locked\n");
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close_v2(other);
}

}  // namespace

namespace {

TEST(ShippedSettings, AreReadOnlyWhereALinkKeepsThemInsideTheDataFolder) {
  mdtest::TempDir data, elsewhere;
  const std::string secret = elsewhere.write("secret", "Qsecret\n");
  std::filesystem::create_directories(data.path() / "settings");
  data.write("scenes/build.json", R"({"scenes": ["s.json"]})");
  const std::filesystem::path shipped = data.path() / "settings/default.json";
  std::filesystem::create_symlink(secret, shipped);
  // Copied into a string, as setenv may invalidate the pointer getenv returned.
  const std::string before = std::getenv("MELONDRIVE_DATA") ? std::getenv("MELONDRIVE_DATA") : "";
  setenv("MELONDRIVE_DATA", data.path().c_str(), 1);
  try {
    app::loadSettings("");
    // ADD_FAILURE records the failure and carries on, so the environment is still put back below.
    ADD_FAILURE() << "a link out of the data folder was read";
  } catch (const md::LoadError& e) {
    EXPECT_EQ(std::string(e.what()), shipped.string() + ": not a file inside the data folder's settings/");
  }
  // An empty value is restored as unset, which findDataFolder treats the same way.
  if (before.empty())
    unsetenv("MELONDRIVE_DATA");
  else
    setenv("MELONDRIVE_DATA", before.c_str(), 1);
}

}  // namespace
