#include "platform/store/store_recovery.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

namespace fs = std::filesystem;

namespace md {

namespace {

std::string nowStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

// Moves the damaged file with its SQLite companions (the write-ahead log holds commits of
// its own) to a free dated name; returns that name.
std::string moveAside(const std::string& path, const StoreError& why) {
  const std::string stamp = nowStamp();
  std::string aside = damagedCopyPath(path, stamp);
  for (int n = 2; fs::exists(aside) || fs::exists(aside + "-wal"); ++n)
    aside = damagedCopyPath(path, stamp + "-" + std::to_string(n));
  // The companions first: were the program killed in between, none is left beside a
  // missing file (where the next start would clear it), and the file is moved next time.
  // The shared-memory index is rebuilt from the log by whoever opens it, and an empty log
  // holds nothing: neither is worth keeping.
  std::error_code ec;
  fs::remove(path + "-shm", ec);
  for (const char* suffix : {"-wal", "-journal"}) {
    const std::string companion = path + suffix;
    if (!fs::exists(companion)) continue;
    if (fs::file_size(companion, ec) == 0 && !ec) {
      fs::remove(companion, ec);
      continue;
    }
    if (std::rename(companion.c_str(), (aside + suffix).c_str()) != 0)
      throw StoreError(path, why.reason() + "; cannot be moved aside: " + std::strerror(errno), why.kind());
  }
  if (std::rename(path.c_str(), aside.c_str()) != 0)
    throw StoreError(path, why.reason() + "; cannot be moved aside: " + std::strerror(errno), why.kind());
  return aside;
}

}  // namespace

std::string damagedCopyPath(const std::string& path, const std::string& stamp) {
  return path + ".damaged-" + stamp;
}

OpenedStore openStoreRecovering(const std::string& path, StoreWaits waits) {
  OpenedStore opened;
  try {
    opened.store = std::make_unique<SqliteStore>(path, waits);
    return opened;
  } catch (const StoreError& e) {
    // Only a file that says it is ours is moved: another program's file, or a newer
    // version's, stays where its owner looks for it.
    if (e.kind() != StoreError::Kind::Damaged) throw;
    const std::string aside = moveAside(path, e);
    std::string outcome;
    const std::string good = lastGoodCopyPath(path);
    if (!fs::exists(good)) {
      outcome = "no copy from a clean exit to go back to, starting with fresh progress";
    } else {
      try {
        readStoreFile(good);
        restoreStoreFile(path, good);
        outcome = "continuing from the copy kept at the last clean exit";
      } catch (const StoreError& bad) {
        if (bad.kind() != StoreError::Kind::Damaged && bad.kind() != StoreError::Kind::Foreign) throw;
        outcome = "the copy from the last clean exit is damaged too (" + bad.reason() + "), starting with fresh progress";
      }
    }
    opened.store = std::make_unique<SqliteStore>(path, waits);
    opened.notice = e.what() + std::string("; moved aside to ") + aside + "; " + outcome;
  }
  return opened;
}

}  // namespace md
