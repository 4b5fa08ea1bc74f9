/*
 * Kills a process at a chosen file operation and checks what the store left on disk. SQLite's
 * calls pass through a wrapper around its unix file layer, and the store's own file steps arrive
 * through a hook; both advance one shared counter, which raises SIGKILL at the chosen number.
 * installCrashVfs has to run before the store opens its database, in the process whose operations
 * are to be counted. The child runner forks that work and collects its reports through a pipe, and
 * the final check compares the surviving file with the last known commit.
 */
#include "tests/platform/store/crash_support.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <unordered_map>

#include "platform/store/sqlite_store.h"

namespace mdtest {

namespace {

sqlite3_vfs* gReal = nullptr;
// SQLite keeps pointers to this object and to the method table, so both must live as long as the
// process.
sqlite3_vfs gVfs;
sqlite3_io_methods gMethods;
// Counting starts at 1, so 0 never matches and the run is only counted.
long gKillAt = 0;
long gOperations = 0;

std::vector<long> gOwnSteps;

// The signal comes before the operation is forwarded: with gKillAt 3, two counted operations have
// been passed on and the third never starts. SIGKILL cannot be caught, so no destructor or exit
// handler tidies up.
void step() {
  if (++gOperations == gKillAt) raise(SIGKILL);
}

// One of the store's own file operations (outside SQLite).
void ownStep() {
  // step() has yet to advance the counter, hence the + 1: after 4 operations this one is recorded
  // as 5, the value of gKillAt that would hit it.
  gOwnSteps.push_back(gOperations + 1);
  step();
}

struct CrashFile {
  // Must stay the first member, because SQLite hands back a sqlite3_file pointer that is cast to
  // CrashFile.
  sqlite3_file base;
  sqlite3_file* real;  // the real layer's file, right behind this struct
};

sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<CrashFile*>(f)->real; }

// Wrappers that forward without step() take no number, so a kill point never falls on them. Adding
// step() to one shifts the numbers of all later operations.
int xClose(sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); }
int xRead(sqlite3_file* f, void* p, int n, sqlite3_int64 at) { return real(f)->pMethods->xRead(real(f), p, n, at); }
int xWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
  step();
  return real(f)->pMethods->xWrite(real(f), p, n, at);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
  step();
  return real(f)->pMethods->xTruncate(real(f), size);
}
int xSync(sqlite3_file* f, int flags) {
  step();
  return real(f)->pMethods->xSync(real(f), flags);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); }
int xLock(sqlite3_file* f, int level) {
  step();
  return real(f)->pMethods->xLock(real(f), level);
}
int xUnlock(sqlite3_file* f, int level) {
  step();
  return real(f)->pMethods->xUnlock(real(f), level);
}
int xCheckReservedLock(sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); }
int xFileControl(sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); }
int xSectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int xDeviceCharacteristics(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
int xShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** p) {
  return real(f)->pMethods->xShmMap(real(f), region, size, extend, p);
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags) {
  step();
  return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void xShmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
int xShmUnmap(sqlite3_file* f, int deleteFlag) { return real(f)->pMethods->xShmUnmap(real(f), deleteFlag); }
int xFetch(sqlite3_file* f, sqlite3_int64 at, int n, void** p) { return real(f)->pMethods->xFetch(real(f), at, n, p); }
int xUnfetch(sqlite3_file* f, sqlite3_int64 at, void* p) { return real(f)->pMethods->xUnfetch(real(f), at, p); }

int xOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
  step();
  auto* file = reinterpret_cast<CrashFile*>(f);
  // SQLite allocates szOsFile bytes for each file, which leaves room for the real layer's own
  // struct directly after this one.
  file->real = reinterpret_cast<sqlite3_file*>(file + 1);
  const int rc = gReal->xOpen(gReal, name, file->real, flags, outFlags);
  // SQLite calls xClose whenever pMethods is set, even after a failed open. Mirroring the real
  // file's null or non-null state keeps that rule intact.
  file->base.pMethods = file->real->pMethods ? &gMethods : nullptr;
  return rc;
}
int xDelete(sqlite3_vfs*, const char* name, int syncDir) {
  step();
  return gReal->xDelete(gReal, name, syncDir);
}
// The real layer gets its own vfs object, not the wrapper's that SQLite passed in.
int xAccess(sqlite3_vfs*, const char* name, int flags, int* out) { return gReal->xAccess(gReal, name, flags, out); }
int xFullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
  return gReal->xFullPathname(gReal, name, n, out);
}
int xRandomness(sqlite3_vfs*, int n, char* out) { return gReal->xRandomness(gReal, n, out); }
int xSleep(sqlite3_vfs*, int us) { return gReal->xSleep(gReal, us); }
int xCurrentTime(sqlite3_vfs*, double* out) { return gReal->xCurrentTime(gReal, out); }
int xCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return gReal->xCurrentTimeInt64(gReal, out); }
int xGetLastError(sqlite3_vfs*, int n, char* out) { return gReal->xGetLastError(gReal, n, out); }

}  // namespace

void installCrashVfs(long killAt) {
  gKillAt = killAt;
  gOperations = 0;
  gOwnSteps.clear();
  // The store's own file operations (links, renames, removals) count as well.
  md::setFileStepHook(ownStep);
  // The kill point and counters above are reset on each call, but the layer is registered only
  // once.
  if (gReal) return;
  gReal = sqlite3_vfs_find("unix");
  if (!gReal) throw std::runtime_error("no unix file layer in SQLite");
  // Version 3 tells SQLite that the shared memory and fetch entries are present. The order must
  // follow the struct's declaration.
  gMethods = sqlite3_io_methods{3,        xClose,      xRead,      xWrite,      xTruncate,       xSync,
                                xFileSize, xLock,      xUnlock,    xCheckReservedLock, xFileControl, xSectorSize,
                                xDeviceCharacteristics, xShmMap, xShmLock, xShmBarrier, xShmUnmap, xFetch, xUnfetch};
  gVfs = sqlite3_vfs{};
  gVfs.iVersion = 2;
  // Space for both structs: if CrashFile takes 16 bytes and the real file 120, SQLite allocates
  // 136.
  gVfs.szOsFile = static_cast<int>(sizeof(CrashFile)) + gReal->szOsFile;
  gVfs.mxPathname = gReal->mxPathname;
  gVfs.zName = "md-crash";
  gVfs.xOpen = xOpen;
  gVfs.xDelete = xDelete;
  gVfs.xAccess = xAccess;
  gVfs.xFullPathname = xFullPathname;
  gVfs.xRandomness = xRandomness;
  gVfs.xSleep = xSleep;
  gVfs.xCurrentTime = xCurrentTime;
  gVfs.xCurrentTimeInt64 = xCurrentTimeInt64;
  gVfs.xGetLastError = xGetLastError;
  // The 1 makes this the default layer, so databases opened without naming one go through it too.
  if (sqlite3_vfs_register(&gVfs, 1) != SQLITE_OK) throw std::runtime_error("cannot register the crash file layer");
}

long crashVfsOperations() { return gOperations; }

const std::vector<long>& crashVfsOwnOperations() { return gOwnSteps; }

// The child works on a copy of the counters, so anything the parent needs from them must be sent
// through fd. A negative killAfterUs means no timed kill; 0 kills at once.
ChildResult inChild(const std::function<void(int fd)>& body, long killAfterUs) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    close(fds[0]);
    try {
      body(fds[1]);
    } catch (...) {
      // _exit skips exit handlers and the flushing of stdio buffers inherited from the parent,
      // which would otherwise print twice.
      _exit(3);
    }
    _exit(0);
  }
  // While the parent held a write end, the read loop below would never see end of file.
  close(fds[1]);
  if (killAfterUs >= 0) {
    usleep(static_cast<useconds_t>(killAfterUs));
    kill(child, SIGKILL);
  }
  ChildResult result;
  // Reports written before a kill stay in the pipe and are still read here. The loop ends once the
  // last write end is closed, by exit or by death.
  int64_t value;
  while (read(fds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value)) result.reports.push_back(value);
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  // Only SIGKILL counts as killed. A crash such as SIGSEGV gives killed false and exitCode -1.
  result.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

void report(int fd, int64_t value) {
  // Exit code 4 tells a failed report apart from an exception in the body, which gives 3.
  if (write(fd, &value, sizeof value) != static_cast<ssize_t>(sizeof value)) _exit(4);
}

int crashTrials(int fallback) {
  const char* env = std::getenv("MD_STORE_CRASH_TRIALS");
  // Unset, zero, negative or non-numeric text gives the fallback: "50" means 50 trials, "abc" the
  // default.
  return env && std::atoi(env) > 0 ? std::atoi(env) : fallback;
}

// Expects a workload that raises Cash and dist together by one per commit. committed goes in as
// the last reported value and comes out as the value found on disk, ready for the next round.
void checkStoreAfterKill(const std::string& path, int32_t& committed) {
  if (!std::filesystem::exists(path)) {
    EXPECT_EQ(committed, 0) << "the store file is gone";
    return;
  }
  std::unordered_map<std::string, int32_t> values;
  try {
    values = md::readStoreFile(path);
  } catch (const md::StoreError& e) {
    ADD_FAILURE() << "refused after the kill: " << e.what();
    return;
  }
  const int32_t cash = values.count("Cash") ? values.at("Cash") : 0;
  EXPECT_GE(cash, committed) << "a reported commit is lost";
  // The kill can fall between a commit and its report, so one extra is allowed: with committed 7,
  // both 7 and 8 pass, 6 is a loss and 9 is impossible.
  EXPECT_LE(cash, committed + 1) << "a commit that never ran";
  EXPECT_EQ(values.count("dist") ? values.at("dist") : 0, cash) << "half a commit";
  const std::string good = md::lastGoodCopyPath(path);
  if (std::filesystem::exists(good)) {
    try {
      // The copy may lag behind the store but never lead it. A copy without Cash makes at() throw
      // and is reported as broken.
      EXPECT_LE(md::readStoreFile(good).at("Cash"), cash);
    } catch (const std::exception& e) {
      ADD_FAILURE() << "the last-known-good copy is broken: " << e.what();
    }
  }
  committed = cash;
}

}  // namespace mdtest
