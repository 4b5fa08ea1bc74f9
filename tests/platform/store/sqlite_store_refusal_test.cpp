// Files that are not a readable progress store are refused, named, and left byte for byte
// as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include "platform/store/sqlite_store.h"
#include "tests/platform/store/store_test_support.h"

namespace {

using mdtest::RawDb;
using TempDir = mdtest::StoreDir;

// The accepted table shape, used by the cases whose fault lies elsewhere: in the header fields or
// in the rows.
const char* const kGoodTable = "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);";

// An SQLite file with the given header fields, schema and rows (rollback journal, so every
// byte is in the file itself once closed).
std::function<void(const std::string&)> sqliteFile(long appId, int version, std::string sql) {
  // Captured by value, since the returned function runs after the arguments are gone. The
  // connection closes when it returns, before the test reads the file.
  return [=](const std::string& path) {
    RawDb raw(path);
    raw.exec("PRAGMA application_id = " + std::to_string(appId) + "; PRAGMA user_version = " + std::to_string(version) +
             ";" + sql);
  };
}

// Marks the file with the right application id and version 1, so a refusal must come from the
// schema or the rows in sql.
std::function<void(const std::string&)> ours(std::string sql) {
  return sqliteFile(md::kStoreApplicationId, 1, std::move(sql));
}

// A clean store with "Cash" = 1234, one byte shorter: the damage that once let a second
// "Cash" row in through the key index.
void cutLastByte(const std::string& path) {
  {
    // The inner scope closes the store first, so the byte is cut from a finished file.
    md::SqliteStore store(path);
    store.setInt("Cash", 1234);
  }
  // Leaves the damaged file as the only copy on disk.
  std::filesystem::remove(md::lastGoodCopyPath(path));
  std::filesystem::resize_file(path, std::filesystem::file_size(path) - 1);
}

// A clean store whose page holding `name` is overwritten with a pattern.
std::function<void(const std::string&)> damagePageOf(std::string name) {
  return [=](const std::string& path) {
    {
      md::SqliteStore store(path);
      for (int i = 1; i <= 30; ++i) store.setInt("coin" + std::to_string(i), 1);
    }
    std::filesystem::remove(md::lastGoodCopyPath(path));
    // The schema table records the page where a table or index starts, and an index has its own
    // entry under its own name. Read-only access keeps these lookups from changing the file.
    const int page = std::stoi(RawDb(path, SQLITE_OPEN_READONLY)
                                   .text("SELECT rootpage FROM sqlite_schema WHERE name = '" + name + "'"));
    const int pageSize = std::stoi(RawDb(path, SQLITE_OPEN_READONLY).text("PRAGMA page_size"));
    std::string bytes = mdtest::fileBytes(path);
    // Pages are numbered from 1, so with 4096-byte pages, page 3 starts at offset 8192. The first
    // 16 bytes stay intact, so the page still has a plausible b-tree header over ruined content.
    for (int i = 16; i < pageSize; ++i) bytes[static_cast<std::size_t>((page - 1) * pageSize + i)] = '\x5a';
    mdtest::writeBytes(path, bytes);
  };
}

void randomBytes(const std::string& path) {
  // The fixed seed gives the same bytes on every run.
  std::mt19937 rng(7);
  std::string bytes(8192, '\0');
  for (char& b : bytes) b = static_cast<char>(rng());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Builds each bad file, keeps its bytes, tries to open it as a store, then checks the message, the
// error kind and that the bytes are unchanged.
TEST(SqliteStoreRefusal, FilesThatAreNotAStoreAreRefusedWithTheReasonAndNeverTouched) {
  using Kind = md::StoreError::Kind;
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    std::string reason;
    // Foreign covers files without our mark or with a version other than 1. Files that carry both
    // but fail a later check keep this default.
    Kind kind = Kind::Damaged;  // marked as ours, but broken
  };
  // The expected reasons show values in decimal, so 0x12345678 appears as 305419896. The range
  // cases sit exactly one past each 32-bit limit. An INTEGER column still stores 'lots' as text
  // and 1.5 as a fraction, which is how those rows get into the file.
  const Case cases[] = {
      {"random bytes", randomBytes, "not an SQLite database", Kind::Foreign},
      {"short text file", [](const std::string& p) { std::ofstream(p) << "Cash=100\n"; }, "not an SQLite database",
       Kind::Foreign},
      {"another program's database", sqliteFile(0x12345678, 1, kGoodTable), "application_id is 305419896",
       Kind::Foreign},
      {"database without an application id", sqliteFile(0, 0, "CREATE TABLE notes(x);"), "application_id is 0",
       Kind::Foreign},
      {"unknown file version", sqliteFile(md::kStoreApplicationId, 2, kGoodTable), "unknown file version 2",
       Kind::Foreign},
      {"version zero", sqliteFile(md::kStoreApplicationId, 0, kGoodTable), "unknown file version 0", Kind::Foreign},
      {"no prefs table", ours("CREATE TABLE settings(key TEXT, value INTEGER);"), "no prefs table"},
      {"prefs is a view", ours("CREATE VIEW prefs AS SELECT 'Cash' AS key, 1 AS value;"), "no prefs table"},
      {"prefs value column is text", ours("CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);"),
       "malformed prefs table"},
      {"prefs key is not the primary key", ours("CREATE TABLE prefs(key TEXT NOT NULL, value INTEGER NOT NULL);"),
       "malformed prefs table"},
      {"prefs has an extra column",
       ours("CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL, note TEXT);"),
       "malformed prefs table"},
      {"text value", ours(std::string(kGoodTable) + "INSERT INTO prefs VALUES('Cash', 'lots');"),
       "value of key \"Cash\" is not an integer"},
      {"fractional value", ours(std::string(kGoodTable) + "INSERT INTO prefs VALUES('dist', 1.5);"),
       "value of key \"dist\" is not an integer"},
      {"value above the 32-bit range", ours(std::string(kGoodTable) + "INSERT INTO prefs VALUES('Cash', 2147483648);"),
       "value of key \"Cash\" is 2147483648, outside the 32-bit range"},
      {"value below the 32-bit range", ours(std::string(kGoodTable) + "INSERT INTO prefs VALUES('Cash', -2147483649);"),
       "value of key \"Cash\" is -2147483649, outside the 32-bit range"},
      {"key that is not text", ours(std::string(kGoodTable) + "INSERT INTO prefs VALUES(x'00ff', 1);"),
       "a key that is not text"},
      {"key with a line break, shown escaped",
       ours(std::string(kGoodTable) + "INSERT INTO prefs VALUES('Ca' || char(10) || 'sh', 'x');"),
       "value of key \"Ca\\nsh\" is not an integer"},
      {"one byte cut off the end", cutLastByte, "integrity check"},
      {"key index page overwritten", damagePageOf("sqlite_autoindex_prefs_1"), "integrity check"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.file("progress.db");
    c.make(path);
    const std::string before = mdtest::fileBytes(path);
    // Guards against a builder that wrote nothing, since comparing two empty files would prove
    // little.
    ASSERT_FALSE(before.empty());
    try {
      md::SqliteStore store(path);
      ADD_FAILURE() << "the file was accepted";
    } catch (const md::StoreError& e) {
      const std::string message = e.what();
      EXPECT_EQ(message.rfind(path + ": ", 0), 0u) << message;
      EXPECT_NE(message.find(c.reason), std::string::npos) << message;
      // The message must stay on one line even when a key contains a line break.
      EXPECT_EQ(message.find('\n'), std::string::npos) << message;
      EXPECT_EQ(e.kind(), c.kind) << message;
    }
    // Compared after the failed constructor has cleaned up, so changes made while backing out
    // would show too.
    EXPECT_EQ(mdtest::fileBytes(path), before);
  }
}

// A store holding "Cash" = 1234 among other keys, closed cleanly: one self-contained file.
std::string cleanStore(const std::string& path) {
  {
    // Enough keys that random damage can hit rows other than "Cash". The scope closes the store
    // before its bytes are read.
    md::SqliteStore store(path);
    store.setInt("Cash", 1234);
    for (int i = 1; i <= 30; ++i) store.setInt("coin" + std::to_string(i), 1);
    store.setInt("vehicle3color", 7);
  }
  std::filesystem::remove(md::lastGoodCopyPath(path));
  return mdtest::fileBytes(path);
}

// Each trial damages a fresh copy of one good file and accepts two outcomes: a StoreError with the
// file unchanged, or a store whose writes are still there after reopening.
TEST(SqliteStoreRefusal, AStoreWithOneChangedByteOrCutShortIsRefusedOrKeepsEveryWrite) {
  // Every damaged file either is refused, left as it was, or takes writes and reads them
  // back: never a second row under one key, never a run whose commits all fail.
  TempDir dir(TempDir::memoryBase());
  const std::string path = dir.file("progress.db");
  const std::string original = cleanStore(path);
  // A fixed seed repeats the same damage on every run, so a failing trial can be reproduced.
  std::mt19937 rng(20240611);
  int refused = 0;
  for (int trial = 0; trial < 200; ++trial) {
    std::string bytes = original;
    std::string what;
    // Every fourth trial shortens the file, giving 50 cuts and 150 changed bytes.
    if (trial % 4 == 0) {
      // The cut ranges from 1 to size - 1, so at least one byte is lost and at least one remains.
      const std::size_t cut = 1 + rng() % (bytes.size() - 1);
      bytes.resize(bytes.size() - cut);
      what = "cut " + std::to_string(cut) + " bytes";
    } else {
      const std::size_t at = rng() % bytes.size();
      // Drawing again until the byte differs ensures that the trial really damages the file.
      const char was = bytes[at];
      while (bytes[at] == was) bytes[at] = static_cast<char>(rng());
      what = "byte " + std::to_string(at) + " changed";
    }
    SCOPED_TRACE(what);
    // Side files left by the previous trial must go, or SQLite could apply an old log to the new
    // bytes.
    std::filesystem::remove(path + "-wal");
    std::filesystem::remove(path + "-shm");
    mdtest::writeBytes(path, bytes);
    try {
      md::SqliteStore store(path);
      store.setInt("Cash", 2000);
      store.setInt("probe", 7);
      // Closing inside the try sends a StoreError raised at this point to the same handler, so a
      // refusal may come at opening, writing or closing.
      store.close();
    } catch (const md::StoreError& e) {
      ++refused;
      EXPECT_EQ(std::string(e.what()).rfind(path + ": ", 0), 0u) << e.what();
      // A refusal after the writes began must also leave the file as it was.
      if (mdtest::fileBytes(path) != bytes) ADD_FAILURE() << "refused file was changed: " << e.what();
      continue;
    }
    // A new store object has to read the values back from disk. This is outside the try, so an
    // error on reopening fails the test instead of counting as a refusal.
    md::SqliteStore again(path);
    EXPECT_EQ(again.getInt("Cash", -1), 2000);
    EXPECT_EQ(again.getInt("probe", -1), 7);
  }
  // Without a single refusal, the checks in the handler would never have run.
  EXPECT_GT(refused, 0);
}

}  // namespace
