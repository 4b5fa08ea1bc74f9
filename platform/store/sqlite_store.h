// The durable preference store: an SQLite file, loaded whole into memory when opened.
// Writes land in memory at once and reach the file in one transaction per commit().
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/store/preference_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace md {

/// A store that cannot be opened, read or written; what() starts with the file path.
class StoreError : public std::runtime_error {
 public:
  /// An error about the store file at `path`, for `reason`.
  StoreError(const std::string& path, const std::string& reason);
  /// The file the error is about (empty when no path could be worked out).
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

/// The SQLite application_id that marks a Melon Drive progress file ("MelD").
inline constexpr int32_t kStoreApplicationId = 0x4D656C44;
/// The file layout version written to user_version.
inline constexpr int32_t kStoreFileVersion = 1;

/// Where progress is kept: $XDG_DATA_HOME/melondrive/progress.db, else under $HOME/.local/share.
std::string defaultStorePath();

class SqliteStore : public PreferenceStore {
 public:
  /// Opens the store at `path`, creating the file and its folders when missing; refuses a foreign file untouched.
  explicit SqliteStore(const std::string& path);
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;
  /// Commits what is pending and closes the file.
  ~SqliteStore() override;

  int32_t getInt(const std::string& key, int32_t fallback) const override;
  void setInt(const std::string& key, int32_t value) override;
  /// Writes every pending key in one transaction; on failure throws and keeps them pending.
  void commit() override;

  /// The file this store lives in.
  const std::string& path() const { return path_; }
  /// Number of transactions committed so far.
  int commits() const { return commits_; }
  /// Number of keys written since the last successful commit.
  std::size_t pending() const { return pending_.size(); }

 private:
  bool loadAndValidate();  // true when the file holds no database yet
  void openForWriting(bool initialise);
  void exec(const char* sql, const char* what);
  [[noreturn]] void fail(const std::string& what) const;

  std::string path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  std::unordered_map<std::string, int32_t> values_;
  std::unordered_set<std::string> pending_;
  int commits_ = 0;
};

}  // namespace md
