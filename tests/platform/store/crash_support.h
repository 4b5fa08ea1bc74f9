// Killing the program in the middle of store work, and checking the store file after:
// child processes that report progress through a pipe, and an SQLite file layer that
// dies at a chosen file operation.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace mdtest {

/// Makes every SQLite connection opened from now on in this process count the operations
/// that change files or locks (open, write, truncate, sync, lock, unlock, delete), and the
/// store's own links, renames and removals (md::setFileStepHook), and die
/// by SIGKILL just before operation `killAt` (counted from 1); 0 never kills.
void installCrashVfs(long killAt);
/// The operations counted since installCrashVfs().
long crashVfsOperations();
/// Which of them (counted from 1) were the store's own, outside SQLite.
const std::vector<long>& crashVfsOwnOperations();

/// How a child process ended, and what it reported before.
struct ChildResult {
  std::vector<int64_t> reports;  ///< what the child wrote with report(), in order
  bool killed = false;           ///< died by SIGKILL
  int exitCode = -1;             ///< when it exited: 0 done, 3 threw
};

/// Runs `body` in a child process, handing it the descriptor report() writes to; with
/// `killAfterUs` >= 0 the child is killed that many microseconds after it was started.
ChildResult inChild(const std::function<void(int fd)>& body, long killAfterUs = -1);
/// Sends `value` from a child to its parent.
void report(int fd, int64_t value);

/// Trials of a crash test: the environment's MD_STORE_CRASH_TRIALS, else `fallback`.
int crashTrials(int fallback);

/// Checks the store file at `path` after a run ended however it ended, with gtest
/// failures: the file opens, holds "Cash" = "dist" (a commit is whole or absent), no less
/// than `committed` (the last commit reported done) and at most one commit more; its
/// last-known-good copy, if any, opens too. `committed` becomes the file's value.
void checkStoreAfterKill(const std::string& path, int32_t& committed);

}  // namespace mdtest
