#include "platform/store/sqlite_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>

#include "platform/core/output_file.h"
#include "platform/log/printable.h"

namespace fs = std::filesystem;

namespace md {

namespace {

void (*gFileStepHook)() = nullptr;

}  // namespace

void setFileStepHook(void (*hook)()) { gFileStepHook = hook; }

void fileStep() {
  if (gFileStepHook) gFileStepHook();
}

namespace {

using Values = std::unordered_map<std::string, int32_t>;
using Kind = StoreError::Kind;

constexpr const char* kCreateTable = "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)";
// An update keeps the row where it is, instead of deleting it and adding a new one.
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";
// How long opening waits for another program that is writing the file.
constexpr int kOpenWaitMs = 1000;
// SQLite's own companions of a database file.
constexpr const char* kCompanions[] = {"-journal", "-wal", "-shm"};

// A connection or statement that closes itself.
struct Connection {
  sqlite3* db = nullptr;
  ~Connection() { sqlite3_close_v2(db); }
};
struct Statement {
  sqlite3_stmt* stmt = nullptr;
  ~Statement() { sqlite3_finalize(stmt); }
};
// A file descriptor that closes itself.
struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

// Why a foreign file is refused; the caller adds the path.
std::string foreign(const std::string& detail) {
  return "not a Melon Drive progress store (" + detail + "); left untouched";
}
// Why a damaged file of ours is refused.
std::string damaged(const std::string& detail) { return "damaged progress store (" + detail + ")"; }

bool sameWord(const unsigned char* text, const char* word) {
  return text && strcasecmp(reinterpret_cast<const char*>(text), word) == 0;
}
bool sameWord(const std::string& text, const char* word) { return strcasecmp(text.c_str(), word) == 0; }

std::string errnoText(int err) { return std::strerror(err); }

bool isWriteRefusal(int err) { return err == EACCES || err == EPERM || err == EROFS; }

void removeCompanions(const std::string& path) {
  for (const char* suffix : kCompanions) {
    const std::string companion = path + suffix;
    if (::access(companion.c_str(), F_OK) != 0) continue;
    fileStep();
    ::unlink(companion.c_str());
  }
}

// What the file's own header says, read byte for byte: SQLite may stop before it gets to
// read it from a damaged file, and whether the file is ours decides between recovering it
// and leaving it alone. user_version sits at byte 60, application_id at 68, big-endian;
// bytes 18 and 19 are the format versions needed to write and to read the file.
struct RawHeader {
  bool ours = false;
  int writeFormat = 0, readFormat = 0;
};

RawHeader rawHeader(const std::string& path) {
  Descriptor d{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
  unsigned char header[72];
  if (d.fd < 0 || ::pread(d.fd, header, sizeof header, 0) != static_cast<ssize_t>(sizeof header)) return {};
  auto field = [&](int at) {
    return static_cast<uint32_t>(header[at]) << 24 | static_cast<uint32_t>(header[at + 1]) << 16 |
           static_cast<uint32_t>(header[at + 2]) << 8 | static_cast<uint32_t>(header[at + 3]);
  };
  RawHeader h;
  h.ours = field(60) == static_cast<uint32_t>(kStoreFileVersion) && field(68) == static_cast<uint32_t>(kStoreApplicationId);
  h.writeFormat = header[18];
  h.readFormat = header[19];
  return h;
}

// Trouble that lies with the machine rather than in the file: a busy lock, no memory, an
// I/O error, no permission. Any other complaint about a file of ours is damage.
bool environmental(int code) {
  switch (code) {
    case SQLITE_BUSY: case SQLITE_LOCKED: case SQLITE_NOMEM: case SQLITE_IOERR: case SQLITE_CANTOPEN:
    case SQLITE_PERM: case SQLITE_FULL: case SQLITE_READONLY: case SQLITE_INTERRUPT: case SQLITE_AUTH:
    case SQLITE_PROTOCOL: case SQLITE_ABORT:
      return true;
    default:
      return false;
  }
}

// Makes a rename or link in `folder` survive a power cut.
void syncFolder(const fs::path& folder) {
  Descriptor d{::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (d.fd >= 0) ::fsync(d.fd);
}

void execOrThrow(sqlite3* db, const std::string& sql, const std::string& path, const char* what) {
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
    throw StoreError(path, std::string(what) + ": " + sqlite3_errmsg(db));
}

// The single-row answer of a statement such as a pragma, as text.
std::string answer(sqlite3* db, const char* sql, const std::string& path, const char* what) {
  Statement s;
  if (sqlite3_prepare_v2(db, sql, -1, &s.stmt, nullptr) != SQLITE_OK || sqlite3_step(s.stmt) != SQLITE_ROW)
    throw StoreError(path, std::string(what) + ": " + sqlite3_errmsg(db));
  const unsigned char* text = sqlite3_column_text(s.stmt, 0);
  return text ? reinterpret_cast<const char*>(text) : "";
}

void switchToWal(sqlite3* db, const std::string& path) {
  if (!sameWord(answer(db, "PRAGMA journal_mode = WAL", path, "cannot switch to write-ahead logging"), "wal"))
    throw StoreError(path, "cannot switch to write-ahead logging");
}

// A file built under a name of its own needs neither journal nor syncs while it is built:
// it is synced once when whole, and never used if the build stops halfway.
void scratchMode(sqlite3* db, const std::string& path) {
  execOrThrow(db, "PRAGMA synchronous = OFF; PRAGMA journal_mode = MEMORY", path, "cannot prepare");
}

// Copies every page of `from` into `to` with SQLite's backup API (a consistent snapshot).
void copyDatabase(sqlite3* from, sqlite3* to, const std::string& path, const char* what) {
  sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
  if (!backup) throw StoreError(path, std::string(what) + ": " + sqlite3_errmsg(to));
  const int rc = sqlite3_backup_step(backup, -1);
  const int finish = sqlite3_backup_finish(backup);
  if (rc != SQLITE_DONE) throw StoreError(path, std::string(what) + ": " + sqlite3_errstr(rc));
  if (finish != SQLITE_OK) throw StoreError(path, std::string(what) + ": " + sqlite3_errstr(finish));
}

// Reads and checks the file through a read-only connection. nullopt: the file holds no
// database yet. Throws RollbackNeeded when an interrupted transaction (a hot journal) must
// be rolled back first, which a read-only connection cannot do.
struct RollbackNeeded {};

std::optional<Values> readChecked(const std::string& path) {
  Connection c;
  // Once the file is known to be ours, trouble in it means damage rather than a foreign file.
  const RawHeader header = rawHeader(path);
  bool ours = header.ours;
  auto reason = [&](const char* what) -> StoreError {
    const int code = sqlite3_errcode(c.db);
    if (sqlite3_extended_errcode(c.db) == SQLITE_READONLY_ROLLBACK) throw RollbackNeeded{};
    const std::string detail = std::string(what) + ": " + sqlite3_errmsg(c.db);
    if (ours && !environmental(code)) return StoreError(path, damaged(detail), Kind::Damaged);
    if (code == SQLITE_NOTADB) return StoreError(path, foreign("not an SQLite database"), Kind::Foreign);
    return StoreError(path, detail);
  };
  if (sqlite3_open_v2(path.c_str(), &c.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) throw reason("cannot open");
  sqlite3_busy_timeout(c.db, kOpenWaitMs);

  auto pragma = [&](const char* sql) -> int64_t {
    Statement s;
    if (sqlite3_prepare_v2(c.db, sql, -1, &s.stmt, nullptr) != SQLITE_OK || sqlite3_step(s.stmt) != SQLITE_ROW)
      throw reason("cannot read");
    return sqlite3_column_int64(s.stmt, 0);
  };
  if (pragma("PRAGMA page_count") == 0) return std::nullopt;

  const int64_t appId = pragma("PRAGMA application_id");
  if (appId != kStoreApplicationId)
    throw StoreError(path, foreign("application_id is " + std::to_string(appId) + ", another program's file"),
                     Kind::Foreign);
  const int64_t version = pragma("PRAGMA user_version");
  if (version != kStoreFileVersion)
    throw StoreError(path, foreign("unknown file version " + std::to_string(version)), Kind::Foreign);
  ours = true;
  auto refuse = [&](const std::string& detail) { return StoreError(path, damaged(detail), Kind::Damaged); };
  // SQLite quietly reads a file it may not write when these say a later format: every
  // commit of the run would then fail.
  auto knownFormat = [](int v) { return v == 1 || v == 2; };
  if (header.ours && (!knownFormat(header.writeFormat) || !knownFormat(header.readFormat)))
    throw refuse("file format versions " + std::to_string(header.writeFormat) + "/" +
                 std::to_string(header.readFormat) + " in the header");

  {
    // Every page, every index entry against its row: a damaged key index would otherwise
    // let a second row with the same key in.
    Statement s;
    if (sqlite3_prepare_v2(c.db, "PRAGMA integrity_check(1)", -1, &s.stmt, nullptr) != SQLITE_OK ||
        sqlite3_step(s.stmt) != SQLITE_ROW)
      throw reason("cannot check");
    const unsigned char* verdict = sqlite3_column_text(s.stmt, 0);
    if (!sameWord(verdict, "ok")) {
      std::string text = verdict ? reinterpret_cast<const char*>(verdict) : "no answer";
      std::replace(text.begin(), text.end(), '\n', ' ');
      throw refuse("integrity check: " + printable(text));
    }
  }
  {
    Statement s;
    const char* sql =
        "SELECT name, type, \"notnull\", pk FROM pragma_table_info('prefs') "
        "WHERE (SELECT type FROM sqlite_schema WHERE name = 'prefs') = 'table' ORDER BY cid";
    if (sqlite3_prepare_v2(c.db, sql, -1, &s.stmt, nullptr) != SQLITE_OK) throw reason("cannot read");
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
    if (rc != SQLITE_DONE) throw reason("cannot read");
    if (columns == 0) throw refuse("no prefs table");
    if (!sound || columns != 2) throw refuse("malformed prefs table");
  }

  Values values;
  Statement s;
  if (sqlite3_prepare_v2(c.db, "SELECT key, value FROM prefs", -1, &s.stmt, nullptr) != SQLITE_OK)
    throw reason("cannot read");
  int rc;
  while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
    if (sqlite3_column_type(s.stmt, 0) != SQLITE_TEXT) throw refuse("a key that is not text");
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 0));
    std::string key(text, static_cast<std::size_t>(sqlite3_column_bytes(s.stmt, 0)));
    const std::string shown = "\"" + printable(key) + "\"";
    if (sqlite3_column_type(s.stmt, 1) != SQLITE_INTEGER) throw refuse("value of key " + shown + " is not an integer");
    const int64_t value = sqlite3_column_int64(s.stmt, 1);
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
      throw refuse("value of key " + shown + " is " + std::to_string(value) + ", outside the 32-bit range");
    // Two rows with one key: which is the truth cannot be told, so neither is picked.
    if (!values.emplace(std::move(key), static_cast<int32_t>(value)).second) throw refuse("key " + shown + " is stored twice");
  }
  if (rc != SQLITE_DONE) throw reason("cannot read");
  return values;
}

// What SQLite does for any program that opens a file with a hot journal: put back the
// pages of the transaction that was interrupted, leaving the file as it last committed.
void rollBackInterrupted(const std::string& path) {
  Connection c;
  if (sqlite3_open_v2(path.c_str(), &c.db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
    throw StoreError(path, std::string("cannot roll back an interrupted transaction: ") + sqlite3_errmsg(c.db));
  sqlite3_busy_timeout(c.db, kOpenWaitMs);
  Statement s;
  const int rc = sqlite3_prepare_v2(c.db, "SELECT count(*) FROM sqlite_schema", -1, &s.stmt, nullptr);
  if (rc == SQLITE_OK) sqlite3_step(s.stmt);
  // A file that is not a database is left for the read-only check to name.
}

std::optional<Values> readStore(const std::string& path) {
  try {
    return readChecked(path);
  } catch (const RollbackNeeded&) {
  }
  rollBackInterrupted(path);
  try {
    return readChecked(path);
  } catch (const RollbackNeeded&) {
    throw StoreError(path, "cannot roll back an interrupted transaction");
  }
}

// Refuses a store that could be read but never written, before anything is read.
void requireWritable(const fs::path& file) {
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  if (::access(folder.c_str(), W_OK | X_OK) != 0 && isWriteRefusal(errno))
    throw StoreError(file.string(), "cannot be written (read-only folder " + folder.string() + "); left untouched",
                     Kind::Unwritable);
  if (::access(file.c_str(), F_OK) == 0 && ::access(file.c_str(), W_OK) != 0 && isWriteRefusal(errno))
    throw StoreError(file.string(), "cannot be written (read-only file); left untouched", Kind::Unwritable);
}

}  // namespace

StoreError::StoreError(const std::string& path, const std::string& reason, Kind kind)
    : std::runtime_error(path.empty() ? reason : path + ": " + reason), path_(path), reason_(reason), kind_(kind) {}

std::string defaultStorePath() {
  // Relative values are ignored, as the XDG base-directory rules ask.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return (fs::path(xdg) / "melondrive" / "progress.db").string();
  const char* home = std::getenv("HOME");
  if (home && home[0] != '\0') return (fs::path(home) / ".local/share/melondrive/progress.db").string();
  throw StoreError("", "no place for the progress store: neither XDG_DATA_HOME nor HOME is set");
}

std::string lastGoodCopyPath(const std::string& path) { return path + ".last-good"; }

std::unordered_map<std::string, int32_t> readStoreFile(const std::string& path) {
  std::optional<Values> values = readStore(path);
  if (!values) throw StoreError(path, damaged("holds no database"), Kind::Damaged);
  return std::move(*values);
}

namespace {

// The same file under two names (a hard link).
bool sameFile(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  return ::lstat(a.c_str(), &sa) == 0 && ::lstat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// With `damagedAside` empty, builds a store where none stands; otherwise replaces the
// damaged file that also has that name aside (or stands nowhere), and nothing else.
void createStoreFile(const std::string& path, const std::function<void(sqlite3*, const std::string&)>& fill,
                     const std::string& damagedAside = "") {
  const bool replace = !damagedAside.empty();
  // Built whole under a name of its own and then put in place in one step, so a program
  // killed at any moment leaves either no store or a complete one.
  const std::string temp = path + ".new";
  auto failed = [&](const std::string& what, int err) {
    throw StoreError(path, what + " " + temp + ": " + errnoText(err),
                     isWriteRefusal(err) ? Kind::Unwritable : Kind::Failed);
  };
  // The lock keeps two programs starting at once from building in the same file; one left
  // by a killed program holds no lock and is started over.
  Descriptor lock{::open(temp.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)};
  if (lock.fd < 0) failed("cannot create", errno);
  if (::flock(lock.fd, LOCK_EX) != 0) failed("cannot lock", errno);
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(path, ec);
  // Another program put a store in place meanwhile (or, recovering the same damaged
  // file, replaced it first): that one stays.
  const bool taken = replace ? ::access(path.c_str(), F_OK) == 0 && !sameFile(path, damagedAside) : !ec && size > 0;
  if (taken) {
    fileStep();
    ::unlink(temp.c_str());
    return;
  }
  fileStep();
  if (::ftruncate(lock.fd, 0) != 0) failed("cannot empty", errno);
  removeCompanions(temp);
  {
    Connection c;
    if (sqlite3_open_v2(temp.c_str(), &c.db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
      throw StoreError(path, std::string("cannot create: ") + sqlite3_errmsg(c.db));
    scratchMode(c.db, path);
    fill(c.db, path);
    // Persistent in the file: every later connection uses write-ahead logging.
    switchToWal(c.db, path);
  }
  fileStep();
  if (::fsync(lock.fd) != 0) failed("cannot sync", errno);
  // Companions beside a file that holds no database belong to none; SQLite would apply
  // them to the new file. (A damaged file being replaced has its own kept aside by now.)
  removeCompanions(path);
  if (replace) {
    fileStep();
    if (::rename(temp.c_str(), path.c_str()) != 0) failed("cannot move into place", errno);
    syncFolder(fs::path(path).parent_path());
    return;
  }
  // A link never replaces a file: whatever else appeared at the path meanwhile is kept.
  fileStep();
  const int err = ::link(temp.c_str(), path.c_str()) == 0 ? 0 : errno;
  if (err == 0 || (err == EEXIST && fs::file_size(path, ec) > 0 && !ec)) {
    fileStep();
    ::unlink(temp.c_str());
  } else if (err == EEXIST || err == EPERM || err == EOPNOTSUPP || err == EXDEV || err == EMLINK) {
    // An empty file stands at the path, or the file system has no hard links.
    fileStep();
    if (::rename(temp.c_str(), path.c_str()) != 0) failed("cannot move into place", errno);
  } else {
    failed("cannot move into place", err);
  }
  syncFolder(fs::path(path).parent_path());
}

void fillWithLayout(sqlite3* db, const std::string& path) {
  execOrThrow(db,
              std::string("BEGIN IMMEDIATE;") + kCreateTable + ";PRAGMA application_id = " +
                  std::to_string(kStoreApplicationId) + ";PRAGMA user_version = " + std::to_string(kStoreFileVersion) +
                  ";COMMIT",
              path, "cannot initialise");
}

}  // namespace

void replaceStoreFile(const std::string& path, const std::string& copy, const std::string& damagedAside) {
  if (copy.empty()) {
    createStoreFile(path, fillWithLayout, damagedAside);
    return;
  }
  createStoreFile(
      path,
      [&](sqlite3* db, const std::string&) {
        Connection source;
        if (sqlite3_open_v2(copy.c_str(), &source.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
          throw StoreError(copy, std::string("cannot open: ") + sqlite3_errmsg(source.db));
        copyDatabase(source.db, db, path, ("cannot restore from " + copy).c_str());
      },
      damagedAside);
}

SqliteStore::SqliteStore(const std::string& path, StoreWaits waits) : path_(path), waits_(waits) {
  const fs::path file(path_);
  std::error_code ec;
  if (file.has_parent_path()) {
    fs::create_directories(file.parent_path(), ec);
    if (ec)
      throw StoreError(path_, "cannot create folder " + file.parent_path().string() + ": " + ec.message(),
                       isWriteRefusal(ec.value()) ? Kind::Unwritable : Kind::Failed);
  }
  const fs::file_status status = fs::status(file, ec);
  if (fs::is_directory(status)) throw StoreError(path_, "is a folder, not a file");
  // A device or FIFO at the path (or where a companion goes) would be renamed over or
  // block the start: such a path is refused before anything is opened.
  for (const char* suffix : {"", "-wal", "-shm", "-journal", ".new", ".last-good", ".last-good.new"}) {
    const std::string kind = specialFileKind(path_ + suffix);
    if (!kind.empty())
      throw StoreError(path_, (*suffix ? path_ + suffix + " is " : "is ") + kind + ", not a regular file; left untouched",
                       Kind::Unwritable);
  }
  requireWritable(file);

  // Everything is checked through a read-only connection first, so a file that turns out
  // not to be ours, or damaged, is never written to.
  std::optional<Values> values;
  if (fs::exists(status) && fs::file_size(file, ec) > 0) values = readStore(path_);
  if (values) {
    values_ = std::move(*values);
  } else {
    createStoreFile(path_, fillWithLayout);
    // Another program may have put its own store in place first: read whatever stands there.
    values_ = readStoreFile(path_);
  }
  try {
    openForWriting();
  } catch (...) {
    sqlite3_finalize(upsert_);
    sqlite3_close_v2(db_);
    throw;
  }
}

SqliteStore::~SqliteStore() {
  try {
    close();
  } catch (const std::exception& e) {
    // Nobody is left to tell; at least say it on the console.
    std::fprintf(stderr, "%s\n", e.what());
  }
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
  // A file another program keeps locked is waited for once; after that a frame does not
  // stall on it again until a commit has gone through.
  commitWaiting(failing_ ? 0 : waits_.commitMs);
}

void SqliteStore::commitWaiting(int waitMs) {
  if (pending_.empty() || !db_) return;
  failing_ = true;
  sqlite3_busy_timeout(db_, waitMs);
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
  failing_ = false;
}

void SqliteStore::close() {
  if (!db_) return;
  std::string problem;
  for (int attempt = 0; attempt < std::max(1, waits_.exitAttempts) && !pending_.empty(); ++attempt) {
    try {
      commitWaiting(waits_.exitMs);
    } catch (const StoreError& e) {
      problem = std::to_string(pending_.size()) + (pending_.size() == 1 ? " stored key" : " stored keys") +
                " not saved after " + std::to_string(attempt + 1) + " attempts: " + e.reason();
    }
  }
  std::string problemPath = path_;
  if (pending_.empty()) {
    try {
      keepLastGoodCopy();
    } catch (const StoreError& e) {
      problem = e.reason();
      problemPath = e.path();
    }
  }
  sqlite3_finalize(upsert_);
  upsert_ = nullptr;
  sqlite3_close_v2(db_);
  db_ = nullptr;
  if (!problem.empty()) throw StoreError(problemPath, problem);
}

void SqliteStore::keepLastGoodCopy() {
  // Copied under a name of its own, checked, then put in place in one step: the copy kept
  // from the clean close before stays whole until a new one is.
  const std::string good = lastGoodCopyPath(path_);
  const std::string temp = good + ".new";
  // Programs closing at once take turns at the name: each holds a lock on the file there,
  // taken again when the one before has meanwhile renamed that file into place.
  Descriptor lock;
  for (;;) {
    lock.fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lock.fd < 0) throw StoreError(temp, "no last-known-good copy kept: cannot create: " + errnoText(errno));
    if (::flock(lock.fd, LOCK_EX) != 0) throw StoreError(temp, "no last-known-good copy kept: cannot lock: " + errnoText(errno));
    struct stat held {}, named {};
    if (::fstat(lock.fd, &held) == 0 && ::stat(temp.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino)
      break;
    ::close(lock.fd);
  }
  fileStep();
  if (::ftruncate(lock.fd, 0) != 0) throw StoreError(temp, "no last-known-good copy kept: cannot empty: " + errnoText(errno));
  removeCompanions(temp);
  {
    Connection dest;
    if (sqlite3_open_v2(temp.c_str(), &dest.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
      throw StoreError(temp, std::string("no last-known-good copy kept: ") + sqlite3_errmsg(dest.db));
    scratchMode(dest.db, temp);
    copyDatabase(db_, dest.db, temp, "no last-known-good copy kept");
    // A rollback journal keeps the copy in one file of its own.
    answer(dest.db, "PRAGMA journal_mode = DELETE", temp, "no last-known-good copy kept");
  }
  try {
    readStoreFile(temp);
  } catch (const StoreError& e) {
    ::unlink(temp.c_str());
    throw StoreError(path_, std::string("no last-known-good copy kept, the store reads back wrong: ") +
                                e.reason());
  }
  fileStep();
  if (::fsync(lock.fd) != 0) throw StoreError(temp, "no last-known-good copy kept: cannot sync: " + errnoText(errno));
  fileStep();
  if (::rename(temp.c_str(), good.c_str()) != 0)
    throw StoreError(good, "no last-known-good copy kept: cannot move into place: " + errnoText(errno));
  syncFolder(fs::path(good).parent_path());
}

void SqliteStore::fail(const std::string& what) const {
  const std::string message = what + ": " + sqlite3_errmsg(db_);
  const int code = sqlite3_errcode(db_);
  // Pending keys stay pending; the next commit starts a fresh transaction.
  if (db_ && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  // The file passed every check at open, so SQLite calling it malformed now means damage.
  throw StoreError(path_, message, code == SQLITE_CORRUPT || code == SQLITE_NOTADB ? Kind::Damaged : Kind::Failed);
}

void SqliteStore::openForWriting() {
  if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
    fail("cannot open for writing");
  // SQLite falls back to reading only when it may not write (a file with no write
  // permission, a read-only mount): every commit of the run would then fail.
  if (sqlite3_db_readonly(db_, "main") == 1)
    throw StoreError(path_, "cannot be written (read-only file); left untouched", Kind::Unwritable);
  sqlite3_busy_timeout(db_, kOpenWaitMs);
  switchToWal(db_, path_);
  // A committed transaction in the write-ahead log survives the process dying; NORMAL
  // skips the sync per commit, which only matters when the whole machine goes down.
  execOrThrow(db_, "PRAGMA synchronous = NORMAL", path_, "cannot set synchronous mode");
  if (sqlite3_prepare_v3(db_, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr) != SQLITE_OK)
    fail("cannot prepare writes");
}

}  // namespace md
