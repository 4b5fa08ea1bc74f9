// The durable preference store: an SQLite file, loaded whole into memory when opened.
// Writes land in memory at once and reach the file in one transaction per commit().
// docs/store-file.md describes the file, the checks at open and the recovery copies.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/preference_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace md {

/// A store that cannot be opened, read or written; what() starts with the file path.
class StoreError : public std::runtime_error {
 public:
  enum class Kind {
    Failed,      ///< the file could not be opened, read or written (I/O, locks, space)
    Foreign,     ///< not a progress store of ours (another program's, a newer version)
    Damaged,     ///< marked as ours, but its contents are broken
    Unwritable,  ///< the file or its folder is read-only
  };
  /// An error about the store file at `path`, for `reason`.
  StoreError(const std::string& path, const std::string& reason, Kind kind = Kind::Failed);
  /// The file the error is about (empty when no path could be worked out).
  const std::string& path() const { return path_; }
  /// What is wrong, without the path.
  const std::string& reason() const { return reason_; }
  /// What kind of trouble it is.
  Kind kind() const { return kind_; }

 private:
  std::string path_;
  std::string reason_;
  Kind kind_;
};

/// The SQLite application_id that marks a Melon Drive progress file ("MelD").
inline constexpr int32_t kStoreApplicationId = 0x4D656C44;
/// The file layout version written to user_version.
inline constexpr int32_t kStoreFileVersion = 1;

/// Where progress is kept: $XDG_DATA_HOME/melondrive/progress.db, else under $HOME/.local/share.
std::string defaultStorePath();
/// The copy of the store at `path` made at its last clean close.
std::string lastGoodCopyPath(const std::string& path);

/// How long the store waits for another program's lock on the file.
struct StoreWaits {
  int commitMs = 50;     ///< per commit, while commits succeed (a failing file is not waited for again)
  int exitAttempts = 3;  ///< commits tried when closing
  int exitMs = 1000;     ///< wait of each closing attempt
};

class SqliteStore : public PreferenceStore {
 public:
  /// Opens the store at `path`, creating the file and its folders when missing; a file that
  /// is foreign, damaged or read-only is refused untouched.
  explicit SqliteStore(const std::string& path, StoreWaits waits = {});
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;
  /// Closes the store if close() was not called; a failure then goes to stderr.
  ~SqliteStore() override;

  int32_t getInt(const std::string& key, int32_t fallback) const override;
  void setInt(const std::string& key, int32_t value) override;
  /// Writes every pending key in one transaction; on failure throws and keeps them pending.
  void commit() override;
  /// Commits what is pending (retrying), keeps the last-known-good copy and closes the file;
  /// throws StoreError naming the file when writes could not be saved or no copy was kept.
  void close();

  /// The file this store lives in.
  const std::string& path() const { return path_; }
  /// Number of transactions committed so far.
  int commits() const { return commits_; }
  /// Number of keys written since the last successful commit.
  std::size_t pending() const { return pending_.size(); }

 private:
  void openForWriting();
  void commitWaiting(int waitMs);
  void keepLastGoodCopy();
  [[noreturn]] void fail(const std::string& what) const;

  std::string path_;
  StoreWaits waits_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  std::unordered_map<std::string, int32_t> values_;
  std::unordered_set<std::string> pending_;
  int commits_ = 0;
  bool failing_ = false;  // the last commit failed
};

/// Checks the store file at `path` through a read-only connection and returns its contents;
/// throws StoreError (Foreign, Damaged or Failed) naming the file. The file must exist.
std::unordered_map<std::string, int32_t> readStoreFile(const std::string& path);

/// Puts a store built from the checked store file `copy` (the fresh layout when empty) at
/// `path` in one step, over the damaged file there that also has the name `damagedAside`
/// (or where none stands), its companions removed; a store another program put there
/// meanwhile is kept instead.
void replaceStoreFile(const std::string& path, const std::string& copy, const std::string& damagedAside);

/// Called before each change the store makes to files behind SQLite's back (link, rename,
/// remove, truncate, sync), so the crash tests can stop the program there; null for none.
void setFileStepHook(void (*hook)());
/// Calls the hook set with setFileStepHook, if any.
void fileStep();

}  // namespace md
