// Files that are not a readable progress store are refused, named, and left byte for byte
// as they were.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <random>
#include <string>

#include "platform/store/sqlite_store.h"
#include "tests/platform/store/store_test_support.h"

namespace {

using mdtest::RawDb;
using mdtest::TempDir;

const char* const kGoodTable = "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);";

// An SQLite file with the given header fields, schema and rows (rollback journal, so every
// byte is in the file itself once closed).
std::function<void(const std::string&)> sqliteFile(long appId, int version, std::string sql) {
  return [=](const std::string& path) {
    RawDb raw(path);
    raw.exec("PRAGMA application_id = " + std::to_string(appId) + "; PRAGMA user_version = " + std::to_string(version) +
             ";" + sql);
  };
}

std::function<void(const std::string&)> ours(std::string sql) {
  return sqliteFile(md::kStoreApplicationId, 1, std::move(sql));
}

void randomBytes(const std::string& path) {
  std::mt19937 rng(7);
  std::string bytes(8192, '\0');
  for (char& b : bytes) b = static_cast<char>(rng());
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST(SqliteStoreRefusal, FilesThatAreNotAStoreAreRefusedWithTheReasonAndNeverTouched) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    std::string reason;
  };
  const Case cases[] = {
      {"random bytes", randomBytes, "not an SQLite database"},
      {"short text file", [](const std::string& p) { std::ofstream(p) << "Cash=100\n"; }, "not an SQLite database"},
      {"another program's database", sqliteFile(0x12345678, 1, kGoodTable), "application_id is 305419896"},
      {"database without an application id", sqliteFile(0, 0, "CREATE TABLE notes(x);"), "application_id is 0"},
      {"unknown file version", sqliteFile(md::kStoreApplicationId, 2, kGoodTable), "unknown file version 2"},
      {"version zero", sqliteFile(md::kStoreApplicationId, 0, kGoodTable), "unknown file version 0"},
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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.file("progress.db");
    c.make(path);
    const std::string before = mdtest::fileBytes(path);
    ASSERT_FALSE(before.empty());
    try {
      md::SqliteStore store(path);
      ADD_FAILURE() << "the file was accepted";
    } catch (const md::StoreError& e) {
      const std::string message = e.what();
      EXPECT_EQ(message.rfind(path + ": ", 0), 0u) << message;
      EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    }
    EXPECT_EQ(mdtest::fileBytes(path), before);
  }
}

}  // namespace
