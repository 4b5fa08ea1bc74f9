// The SQLite preference store: durability, batching into one transaction per commit, and
// the file it keeps.
#include "platform/store/sqlite_store.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "tests/platform/store/store_test_support.h"

namespace {

using mdtest::RawDb;
using mdtest::TempDir;

constexpr int32_t kAbsent = -12345;

TEST(SqliteStore, ValuesSurviveCloseAndReopenExactlyAsWritten) {
  TempDir dir;
  const std::string path = dir.file("progress.db");
  // Keys differing only in letter case are different keys; the limits round-trip.
  const std::vector<std::pair<std::string, int32_t>> written = {
      {"Cash", -2500},
      {"cash", 7},
      {"CASH", 0},
      {"coin1", 1},
      {"locked2", std::numeric_limits<int32_t>::max()},
      {"vehicle3color", std::numeric_limits<int32_t>::min()},
      {"policespawn", -1},
  };
  {
    md::SqliteStore store(path);
    for (const auto& [key, value] : written) store.setInt(key, value);
  }  // closing commits what is pending
  md::SqliteStore store(path);
  for (const auto& [key, value] : written) EXPECT_EQ(store.getInt(key, kAbsent), value) << key;
  EXPECT_EQ(store.getInt("Coin1", kAbsent), kAbsent);
  EXPECT_EQ(store.getInt("coin2", kAbsent), kAbsent);
  EXPECT_EQ(store.commits(), 0);
}

TEST(SqliteStore, WritesAreReadAtOnceAndReachTheFileInOneTransactionPerCommit) {
  TempDir dir;
  const std::string path = dir.file("progress.db");
  md::SqliteStore store(path);
  RawDb raw(path, SQLITE_OPEN_READONLY);

  for (int i = 1; i <= 30; ++i) store.setInt("coin" + std::to_string(i), 1);
  store.setInt("Cash", 100);
  store.setInt("Cash", 130);  // the last write wins
  EXPECT_EQ(store.getInt("Cash", 0), 130);
  EXPECT_EQ(store.getInt("coin17", 0), 1);
  EXPECT_EQ(store.pending(), 31u);
  EXPECT_EQ(raw.text("SELECT count(*) FROM prefs"), "0");

  store.commit();
  EXPECT_EQ(store.commits(), 1);
  EXPECT_EQ(store.pending(), 0u);
  EXPECT_EQ(raw.text("SELECT count(*) FROM prefs"), "31");
  EXPECT_EQ(raw.text("SELECT value FROM prefs WHERE key = 'Cash'"), "130");

  store.commit();  // nothing pending: no transaction
  EXPECT_EQ(store.commits(), 1);
  store.setInt("Cash", 90);
  store.commit();
  EXPECT_EQ(store.commits(), 2);
  EXPECT_EQ(raw.text("SELECT value FROM prefs WHERE key = 'Cash'"), "90");
}

TEST(SqliteStore, CommittedWritesSurviveTheProcessDyingAndUncommittedOnesDoNot) {
  TempDir dir;
  const std::string path = dir.file("progress.db");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    try {
      md::SqliteStore store(path);
      store.setInt("Cash", 4242);
      store.setInt("locked5", 1);
      store.commit();
      store.setInt("tutorialshow", 1);  // never committed
      _exit(0);                         // no destructors, no close
    } catch (...) {
      _exit(3);
    }
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  // The commit lives only in the write-ahead log: the file was never closed.
  ASSERT_GT(std::filesystem::file_size(path + "-wal"), 0u);

  md::SqliteStore store(path);
  EXPECT_EQ(store.getInt("Cash", kAbsent), 4242);
  EXPECT_EQ(store.getInt("locked5", kAbsent), 1);
  EXPECT_EQ(store.getInt("tutorialshow", kAbsent), kAbsent);
}

TEST(SqliteStore, AFailedCommitThrowsWithThePathAndKeepsTheWritesForTheNextCommit) {
  TempDir dir;
  const std::string path = dir.file("progress.db");
  md::SqliteStore store(path);
  store.setInt("Cash", 500);
  store.setInt("coin3", 1);
  {
    RawDb other(path);
    other.exec("BEGIN IMMEDIATE");  // another writer holds the file
    try {
      store.commit();
      FAIL() << "commit succeeded while the file was locked";
    } catch (const md::StoreError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(path + ": ", 0), 0u) << e.what();
    }
    EXPECT_EQ(store.commits(), 0);
    EXPECT_EQ(store.pending(), 2u);
    EXPECT_EQ(store.getInt("Cash", 0), 500);
  }
  store.commit();
  EXPECT_EQ(store.commits(), 1);
  EXPECT_EQ(RawDb(path, SQLITE_OPEN_READONLY).text("SELECT value FROM prefs WHERE key = 'Cash'"), "500");
}

TEST(SqliteStore, ANewOrZeroLengthFileIsGivenTheStoreLayout) {
  struct Case {
    const char* name;
    bool zeroLengthFile;
  };
  for (const Case& c : {Case{"missing file and folders", false}, Case{"zero-length file", true}}) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = c.zeroLengthFile ? dir.file("progress.db") : dir.file("a/b/c/progress.db");
    if (c.zeroLengthFile) std::ofstream(path, std::ios::binary).flush();
    {
      md::SqliteStore store(path);
      EXPECT_EQ(store.path(), path);
      store.setInt("dist", 12);
    }
    RawDb raw(path, SQLITE_OPEN_READONLY);
    EXPECT_EQ(raw.text("PRAGMA application_id"), std::to_string(md::kStoreApplicationId));
    EXPECT_EQ(raw.text("PRAGMA user_version"), "1");
    EXPECT_EQ(raw.text("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(raw.text("SELECT sql FROM sqlite_schema WHERE name = 'prefs'"),
              "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)");
    EXPECT_EQ(md::SqliteStore(path).getInt("dist", kAbsent), 12);
  }
}

TEST(SqliteStore, AFileWrittenByHandInTheDocumentedLayoutOpens) {
  TempDir dir;
  const std::string path = dir.file("progress.db");
  {
    RawDb raw(path);
    raw.exec(
        "PRAGMA application_id = 1298492484; PRAGMA user_version = 1;"
        "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
        "INSERT INTO prefs VALUES('Cash', -2147483648), ('level2unlocked', 1);");
  }
  md::SqliteStore store(path);
  EXPECT_EQ(store.getInt("Cash", 0), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(store.getInt("level2unlocked", 0), 1);
}

TEST(SqliteStore, APathThatCannotHoldTheFileIsAnErrorNamingIt) {
  TempDir dir;
  std::ofstream(dir.file("plain"), std::ios::binary) << "x";
  std::filesystem::create_directory(dir.file("folder"));
  for (const std::string& path : {dir.file("folder"), dir.file("plain/progress.db")}) {
    SCOPED_TRACE(path);
    try {
      md::SqliteStore store(path);
      ADD_FAILURE() << "opened";
    } catch (const md::StoreError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(path + ": ", 0), 0u) << e.what();
      EXPECT_EQ(e.path(), path);
    }
  }
}

}  // namespace
