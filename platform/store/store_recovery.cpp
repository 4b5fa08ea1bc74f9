#include "platform/store/store_recovery.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <vector>

namespace fs = std::filesystem;

namespace md {

namespace {

// The logs that hold commits of their own and so stay with the file.
constexpr const char* kLogs[] = {"-wal", "-journal"};

std::string nowStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

std::optional<struct stat> statOf(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
  return st;
}

bool sameFile(const std::optional<struct stat>& a, const std::optional<struct stat>& b) {
  return a && b && a->st_dev == b->st_dev && a->st_ino == b->st_ino;
}

bool nonEmpty(const std::string& path) {
  const auto st = statOf(path);
  return st && st->st_size > 0;
}

// The names in the store's folder that a damaged copy of it may have.
std::vector<std::string> damagedNames(const std::string& path) {
  std::vector<std::string> names;
  const fs::path file(path);
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  const std::string prefix = file.filename().string() + ".damaged-";
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(prefix, 0) == 0) names.push_back((folder / name).string());
  }
  return names;
}

bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The damaged copy that is the very file at `path` (a second name of it): what a recovery
// stopped by a kill leaves, after the file and its log got their names aside and before
// the file was replaced.
std::optional<std::string> asideTwin(const std::string& path) {
  const auto st = statOf(path);
  if (!st || st->st_nlink < 2) return std::nullopt;
  for (const std::string& name : damagedNames(path))
    if (sameFile(statOf(name), st)) return name;
  return std::nullopt;
}

std::string moveFailed(const StoreError& why) {
  return why.reason() + "; cannot be moved aside: " + std::strerror(errno);
}

bool noHardLinks(int err) { return err == EPERM || err == EOPNOTSUPP || err == EXDEV || err == EMLINK || err == ENOSYS; }

// Where file systems without hard links get the file aside: by renames, the logs first, so
// that a kill in between leaves no log beside a missing file (which the next start clears).
std::string renameAside(const std::string& path, const std::string& aside, const StoreError& why) {
  for (const char* suffix : kLogs) {
    if (!nonEmpty(path + suffix)) continue;
    fileStep();
    if (std::rename((path + suffix).c_str(), (aside + suffix).c_str()) != 0)
      throw StoreError(path, moveFailed(why), why.kind());
  }
  fileStep();
  if (std::rename(path.c_str(), aside.c_str()) != 0) throw StoreError(path, moveFailed(why), why.kind());
  return aside;
}

// Gives the damaged file and its non-empty log a dated name aside, as second names of the
// same files: the logs first, the file last, and nothing is removed, so a kill at any
// moment leaves the file with its log where it was, and the pair aside either whole or
// not yet made. A log given its name aside by a killed start is taken up again.
std::string linkAside(const std::string& path, const StoreError& why) {
  // Another program recovering the same file at the same time may have got there first.
  if (const std::optional<std::string> twin = asideTwin(path)) return *twin;
  std::string aside;
  for (const std::string& name : damagedNames(path)) {
    for (const char* suffix : kLogs) {
      if (!endsWith(name, suffix) || !sameFile(statOf(name), statOf(path + suffix))) continue;
      const std::string base = name.substr(0, name.size() - std::strlen(suffix));
      if (!statOf(base)) aside = base;
    }
  }
  if (aside.empty()) {
    const std::string stamp = nowStamp();
    aside = damagedCopyPath(path, stamp);
    for (int n = 2; statOf(aside) || statOf(aside + "-wal") || statOf(aside + "-journal"); ++n)
      aside = damagedCopyPath(path, stamp + "-" + std::to_string(n));
  }
  for (const char* suffix : kLogs) {
    const std::string log = path + suffix;
    if (!nonEmpty(log) || sameFile(statOf(log), statOf(aside + suffix))) continue;
    fileStep();
    if (::link(log.c_str(), (aside + suffix).c_str()) != 0) {
      if (noHardLinks(errno)) return renameAside(path, aside, why);
      throw StoreError(path, moveFailed(why), why.kind());
    }
  }
  fileStep();
  if (::link(path.c_str(), aside.c_str()) != 0) {
    if (noHardLinks(errno)) return renameAside(path, aside, why);
    throw StoreError(path, moveFailed(why), why.kind());
  }
  return aside;
}

// With the damaged file kept aside, a store from the last clean exit's copy (or fresh
// progress) takes its place in one step; says which.
std::string replaceDamaged(const std::string& path, const std::string& aside) {
  const std::string good = lastGoodCopyPath(path);
  if (statOf(good)) {
    try {
      readStoreFile(good);
      replaceStoreFile(path, good, aside);
      return "continuing from the copy kept at the last clean exit";
    } catch (const StoreError& bad) {
      if (bad.kind() != StoreError::Kind::Damaged && bad.kind() != StoreError::Kind::Foreign) throw;
      replaceStoreFile(path, "", aside);
      return "the copy from the last clean exit is damaged too (" + bad.reason() + "), starting with fresh progress";
    }
  }
  replaceStoreFile(path, "", aside);
  return "no copy from a clean exit to go back to, starting with fresh progress";
}

// How often a recovery starts over when another program replaced the file meanwhile.
constexpr int kAttempts = 3;

// An exclusive flock on the file at a path, and whether that path still names that file.
class HeldFile {
 public:
  explicit HeldFile(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {
    if (fd_ >= 0) ::flock(fd_, LOCK_EX);
  }
  ~HeldFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;
  /// True when the held file is `judged` and the path still names it.
  bool stillAt(const std::string& path, const std::optional<struct stat>& judged) const {
    struct stat held {};
    if (fd_ < 0 || ::fstat(fd_, &held) != 0) return false;
    const std::optional<struct stat> mine(held);
    return sameFile(mine, statOf(path)) && sameFile(mine, judged);
  }

 private:
  int fd_;
};

}  // namespace

std::string damagedCopyPath(const std::string& path, const std::string& stamp) {
  return path + ".damaged-" + stamp;
}

OpenedStore openStoreRecovering(const std::string& path, StoreWaits waits) {
  for (int attempt = 1;; ++attempt) {
    OpenedStore opened;
    std::optional<StoreError> damage;
    // The file the verdict below is about: if another program replaces it meanwhile, the
    // verdict is not about the file at the path any more.
    const std::optional<struct stat> judged = statOf(path);
    std::optional<std::string> twin = asideTwin(path);
    if (!twin) {
      try {
        opened.store = std::make_unique<SqliteStore>(path, waits);
        return opened;
      } catch (const StoreError& e) {
        // Only a file that says it is ours is moved: another program's file, or a newer
        // version's, stays where its owner looks for it.
        if (e.kind() != StoreError::Kind::Damaged) throw;
        damage = e;
      }
    }
    // One program at a time moves a damaged file aside and replaces it (the lock is on the
    // damaged file itself, apart from SQLite's own locks); one that waited finds the file
    // replaced and opens the new one.
    HeldFile held(path);
    if (!held.stillAt(path, judged)) {
      if (attempt < kAttempts) continue;
      throw StoreError(path, "damaged progress store, replaced by another program again and again while recovering it");
    }
    std::string why, aside;
    if (twin) {
      // A start killed while recovering: the file already has its name aside.
      why = path + ": damaged progress store (found kept aside by a start that was stopped while recovering it)";
      aside = *twin;
    } else {
      why = damage->what();
      aside = linkAside(path, *damage);
    }
    const std::string outcome = replaceDamaged(path, aside);
    opened.store = std::make_unique<SqliteStore>(path, waits);
    opened.notice = why + "; moved aside to " + aside + "; " + outcome;
    return opened;
  }
}

}  // namespace md
