#include "platform/store/sqlite_store.h"

#include <sqlite3.h>
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>

namespace fs = std::filesystem;

namespace md {

namespace {

constexpr const char* kCreateTable = "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)";
constexpr const char* kUpsert = "INSERT OR REPLACE INTO prefs(key, value) VALUES(?1, ?2)";

// A connection or statement that closes itself, for the read-only look at a file.
struct Connection {
  sqlite3* db = nullptr;
  ~Connection() { sqlite3_close_v2(db); }
};
struct Statement {
  sqlite3_stmt* stmt = nullptr;
  ~Statement() { sqlite3_finalize(stmt); }
};

// Why a refused file is refused; the caller adds the path.
std::string refusal(const std::string& detail) {
  return "not a Melon Drive progress store (" + detail + "); left untouched";
}

bool sameWord(const unsigned char* text, const char* word) {
  return text && strcasecmp(reinterpret_cast<const char*>(text), word) == 0;
}

}  // namespace

StoreError::StoreError(const std::string& path, const std::string& reason)
    : std::runtime_error(path.empty() ? reason : path + ": " + reason), path_(path) {}

std::string defaultStorePath() {
  // Relative values are ignored, as the XDG base-directory rules ask.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return (fs::path(xdg) / "melondrive" / "progress.db").string();
  const char* home = std::getenv("HOME");
  if (home && home[0] != '\0') return (fs::path(home) / ".local/share/melondrive/progress.db").string();
  throw StoreError("", "no place for the progress store: neither XDG_DATA_HOME nor HOME is set");
}

SqliteStore::SqliteStore(const std::string& path) : path_(path) {
  const fs::path file(path_);
  std::error_code ec;
  if (file.has_parent_path()) {
    fs::create_directories(file.parent_path(), ec);
    if (ec) throw StoreError(path_, "cannot create folder " + file.parent_path().string() + ": " + ec.message());
  }
  const fs::file_status status = fs::status(file, ec);
  if (fs::is_directory(status)) throw StoreError(path_, "is a folder, not a file");

  try {
    bool initialise = true;  // a new file, or one of zero length
    if (fs::exists(status)) {
      // Everything is checked through a read-only connection first, so a file that turns
      // out not to be ours is never written to.
      initialise = loadAndValidate();
    }
    openForWriting(initialise);
  } catch (...) {
    sqlite3_finalize(upsert_);
    sqlite3_close_v2(db_);
    throw;
  }
}

SqliteStore::~SqliteStore() {
  try {
    commit();
  } catch (const std::exception& e) {
    // Nobody is left to tell; at least say it on the console.
    std::fprintf(stderr, "%s\n", e.what());
  }
  sqlite3_finalize(upsert_);
  sqlite3_close_v2(db_);
}

int32_t SqliteStore::getInt(const std::string& key, int32_t fallback) const {
  auto it = values_.find(key);
  return it == values_.end() ? fallback : it->second;
}

void SqliteStore::setInt(const std::string& key, int32_t value) {
  values_[key] = value;
  pending_.insert(key);
}

void SqliteStore::commit() {
  if (pending_.empty()) return;
  if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) fail("commit failed");
  for (const std::string& key : pending_) {
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(upsert_, 2, values_.at(key));
    const int rc = sqlite3_step(upsert_);
    sqlite3_reset(upsert_);
    if (rc != SQLITE_DONE) fail("commit failed");
  }
  if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) fail("commit failed");
  pending_.clear();
  ++commits_;
}

void SqliteStore::fail(const std::string& what) const {
  const std::string message = what + ": " + sqlite3_errmsg(db_);
  // Pending keys stay pending; the next commit starts a fresh transaction.
  if (db_ && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  throw StoreError(path_, message);
}

void SqliteStore::exec(const char* sql, const char* what) {
  if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail(what);
}

bool SqliteStore::loadAndValidate() {
  Connection c;
  auto reason = [&](const char* what) {
    const int code = sqlite3_errcode(c.db);
    if (code == SQLITE_NOTADB) return refusal("not an SQLite database");
    return std::string(what) + ": " + sqlite3_errmsg(c.db);
  };
  if (sqlite3_open_v2(path_.c_str(), &c.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
    throw StoreError(path_, reason("cannot open"));

  auto pragma = [&](const char* sql) -> int64_t {
    Statement s;
    if (sqlite3_prepare_v2(c.db, sql, -1, &s.stmt, nullptr) != SQLITE_OK || sqlite3_step(s.stmt) != SQLITE_ROW)
      throw StoreError(path_, reason("cannot read"));
    return sqlite3_column_int64(s.stmt, 0);
  };
  if (pragma("PRAGMA page_count") == 0) return true;

  const int64_t appId = pragma("PRAGMA application_id");
  if (appId != kStoreApplicationId)
    throw StoreError(path_, refusal("application_id is " + std::to_string(appId) + ", another program's file"));
  const int64_t version = pragma("PRAGMA user_version");
  if (version != kStoreFileVersion) throw StoreError(path_, refusal("unknown file version " + std::to_string(version)));

  {
    Statement s;
    const char* sql =
        "SELECT name, type, \"notnull\", pk FROM pragma_table_info('prefs') "
        "WHERE (SELECT type FROM sqlite_schema WHERE name = 'prefs') = 'table' ORDER BY cid";
    if (sqlite3_prepare_v2(c.db, sql, -1, &s.stmt, nullptr) != SQLITE_OK)
      throw StoreError(path_, reason("cannot read"));
    int columns = 0;
    bool sound = true;
    int rc;
    while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
      const unsigned char* name = sqlite3_column_text(s.stmt, 0);
      const unsigned char* type = sqlite3_column_text(s.stmt, 1);
      const bool notNull = sqlite3_column_int(s.stmt, 2) != 0;
      const int pk = sqlite3_column_int(s.stmt, 3);
      if (columns == 0)
        sound = sound && sameWord(name, "key") && sameWord(type, "TEXT") && notNull && pk == 1;
      else if (columns == 1)
        sound = sound && sameWord(name, "value") && sameWord(type, "INTEGER") && notNull && pk == 0;
      ++columns;
    }
    if (rc != SQLITE_DONE) throw StoreError(path_, reason("cannot read"));
    if (columns == 0) throw StoreError(path_, refusal("no prefs table"));
    if (!sound || columns != 2) throw StoreError(path_, refusal("malformed prefs table"));
  }

  Statement s;
  if (sqlite3_prepare_v2(c.db, "SELECT key, value FROM prefs", -1, &s.stmt, nullptr) != SQLITE_OK)
    throw StoreError(path_, reason("cannot read"));
  int rc;
  while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
    if (sqlite3_column_type(s.stmt, 0) != SQLITE_TEXT) throw StoreError(path_, refusal("a key that is not text"));
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 0));
    std::string key(text, static_cast<std::size_t>(sqlite3_column_bytes(s.stmt, 0)));
    if (sqlite3_column_type(s.stmt, 1) != SQLITE_INTEGER)
      throw StoreError(path_, refusal("value of key \"" + key + "\" is not an integer"));
    const int64_t value = sqlite3_column_int64(s.stmt, 1);
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
      throw StoreError(
          path_, refusal("value of key \"" + key + "\" is " + std::to_string(value) + ", outside the 32-bit range"));
    values_.emplace(std::move(key), static_cast<int32_t>(value));
  }
  if (rc != SQLITE_DONE) throw StoreError(path_, reason("cannot read"));
  return false;
}

void SqliteStore::openForWriting(bool initialise) {
  const int flags = SQLITE_OPEN_READWRITE | (initialise ? SQLITE_OPEN_CREATE : 0);
  if (sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr) != SQLITE_OK) fail("cannot open for writing");

  // The layout goes in before the switch to write-ahead logging, which on its own would
  // already write a header: a crash in between would leave a file that is refused forever.
  if (initialise) {
    exec("BEGIN IMMEDIATE", "cannot initialise");
    exec(kCreateTable, "cannot initialise");
    exec(("PRAGMA application_id = " + std::to_string(kStoreApplicationId)).c_str(), "cannot initialise");
    exec(("PRAGMA user_version = " + std::to_string(kStoreFileVersion)).c_str(), "cannot initialise");
    exec("COMMIT", "cannot initialise");
  }
  {
    // A committed transaction in the write-ahead log survives the process dying; NORMAL
    // skips the sync per commit, which only matters when the whole machine goes down.
    Statement s;
    if (sqlite3_prepare_v2(db_, "PRAGMA journal_mode = WAL", -1, &s.stmt, nullptr) != SQLITE_OK ||
        sqlite3_step(s.stmt) != SQLITE_ROW)
      fail("cannot switch to write-ahead logging");
    if (!sameWord(sqlite3_column_text(s.stmt, 0), "wal"))
      throw StoreError(path_, "cannot switch to write-ahead logging");
  }
  exec("PRAGMA synchronous = NORMAL", "cannot set synchronous mode");

  if (sqlite3_prepare_v3(db_, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr) != SQLITE_OK)
    fail("cannot prepare writes");
}

}  // namespace md
