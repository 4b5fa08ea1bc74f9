// The store killed at every kind of moment: inside the first start, inside a commit, inside
// the closing copy, inside the recovery of an earlier kill. After each kill the file opens
// and holds every commit that was reported done.
//
// A longer run (docs/store-file.md): MD_STORE_CRASH_TRIALS=5000 build/tests/melondrive_tests --gtest_filter='StoreCrash*'
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>

#include "platform/store/sqlite_store.h"
#include "tests/platform/store/crash_support.h"
#include "tests/platform/store/store_test_support.h"

namespace {

namespace fs = std::filesystem;
using mdtest::ChildResult;
using mdtest::inChild;
using mdtest::report;

constexpr int kCommitsPerRun = 4;

// One run of the program's use of the store: open (the first start when there is no file),
// a few commits of related keys, each reported once it returned, and a clean close.
void storeRun(const std::string& path, int fd) {
  md::SqliteStore store(path);
  int32_t next = store.getInt("Cash", 0);
  for (int k = 0; k < kCommitsPerRun; ++k) {
    ++next;
    store.setInt("Cash", next);
    store.setInt("dist", next);
    store.setInt("coin" + std::to_string(next % 30 + 1), 1);
    store.commit();
    report(fd, next);
  }
  store.close();
}

TEST(StoreCrash, KilledAtAnyFileOperationTheStoreOpensWithEveryReportedCommit) {
  mdtest::StoreDir dir(mdtest::StoreDir::memoryBase());
  const std::string path = dir.file("data/progress.db");

  // How many operations a first start and a later run take.
  const ChildResult first = inChild([&](int fd) {
    mdtest::installCrashVfs(0);
    md::SqliteStore store(path);
    report(fd, mdtest::crashVfsOperations());
  });
  const ChildResult later = inChild([&](int fd) {
    mdtest::installCrashVfs(0);
    storeRun(path, fd);
    report(fd, mdtest::crashVfsOperations());
  });
  ASSERT_EQ(first.exitCode, 0);
  ASSERT_EQ(later.exitCode, 0);
  const long firstStart = first.reports.at(0);
  const long laterRun = later.reports.back();
  ASSERT_GT(firstStart, 5);
  fs::remove_all(dir.file("data"));

  std::mt19937 rng(5491);
  int32_t committed = 0;
  int kills = 0;
  for (int trial = 0; trial < mdtest::crashTrials(150); ++trial) {
    // Every third trial is a first start; half of those die inside it.
    const bool fresh = trial % 3 == 0;
    if (fresh) {
      fs::remove_all(dir.file("data"));
      committed = 0;
    }
    const long span = fresh && rng() % 2 == 0 ? firstStart : laterRun + firstStart;
    const long killAt = 1 + static_cast<long>(rng() % static_cast<unsigned long>(span));
    SCOPED_TRACE("trial " + std::to_string(trial) + (fresh ? ", first start" : "") + ", killed before operation " +
                 std::to_string(killAt));
    const ChildResult run = inChild([&](int fd) {
      mdtest::installCrashVfs(killAt);
      storeRun(path, fd);
    });
    ASSERT_TRUE(run.killed || run.exitCode == 0) << "the store refused to open (exit " << run.exitCode << ")";
    kills += run.killed;
    for (int64_t value : run.reports)
      if (value > committed) committed = static_cast<int32_t>(value);
    mdtest::checkStoreAfterKill(path, committed);
    if (testing::Test::HasFailure()) return;
  }
  EXPECT_GT(kills, mdtest::crashTrials(150) / 2);

  // And after all that, a run to its end.
  const ChildResult last = inChild([&](int fd) { storeRun(path, fd); });
  ASSERT_EQ(last.exitCode, 0);
  md::SqliteStore store(path);
  EXPECT_EQ(store.getInt("Cash", 0), committed + kCommitsPerRun);
}

}  // namespace
