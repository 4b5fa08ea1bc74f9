// The store killed at every kind of moment: inside the first start, inside a commit, inside
// the closing copy, inside the recovery of an earlier kill. After each kill the file opens
// and holds every commit that was reported done. And killed while it recovers a damaged
// file: the next start finishes the job, with the damaged file and its log kept together.
//
// A longer run (docs/store-file.md): MD_STORE_CRASH_TRIALS=5000 build/tests/melondrive_tests --gtest_filter='StoreCrash*'
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/store/sqlite_store.h"
#include "platform/store/store_recovery.h"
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

// The files in `folder` whose names start with `prefix`.
std::vector<std::string> named(const std::string& folder, const std::string& prefix) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path().string());
  std::sort(found.begin(), found.end());
  return found;
}

TEST(StoreCrash, KilledWhileRecoveringADamagedFileTheNextStartFinishesWithTheFileAndItsLogTogether) {
  mdtest::StoreDir dir(mdtest::StoreDir::memoryBase());
  const std::string path = dir.file("progress.db");
  const std::string good = md::lastGoodCopyPath(path);
  // A clean exit at 100, then a run that commits 250 and dies: its commit is in the log.
  {
    md::SqliteStore store(path);
    store.setInt("Cash", 100);
  }
  const ChildResult died = inChild([&](int) {
    md::SqliteStore store(path);
    store.setInt("Cash", 250);
    store.commit();
    _exit(0);
  });
  ASSERT_EQ(died.exitCode, 0);
  fs::resize_file(path, fs::file_size(path) - 1);
  const std::string damagedFile = mdtest::fileBytes(path);
  const std::string damagedLog = mdtest::fileBytes(path + "-wal");
  const std::string copy = mdtest::fileBytes(good);
  ASSERT_FALSE(damagedLog.empty());
  auto setUp = [&] {
    for (const auto& entry : fs::directory_iterator(dir.file(""))) fs::remove(entry.path());
    mdtest::writeBytes(path, damagedFile);
    mdtest::writeBytes(path + "-wal", damagedLog);
    mdtest::writeBytes(good, copy);
  };

  setUp();
  const ChildResult whole = inChild([&](int fd) {
    mdtest::installCrashVfs(0);
    md::openStoreRecovering(path);
    report(fd, mdtest::crashVfsOperations());
    for (long own : mdtest::crashVfsOwnOperations()) report(fd, own);
  });
  ASSERT_EQ(whole.exitCode, 0);
  const long span = whole.reports.at(0);
  ASSERT_GT(span, 10);
  ASSERT_GT(whole.reports.size(), 5u) << "no file operations of the store's own were counted";

  // Just before and after each of the store's own file operations (where the file and
  // its log are moved), and at moments from a fixed seed among SQLite's; each followed by
  // a kill at another moment of the next start. MD_STORE_CRASH_TRIALS=N adds N moments.
  std::set<long> moments;
  for (std::size_t i = 1; i < whole.reports.size(); ++i)
    for (long near : {whole.reports[i], whole.reports[i] + 1}) moments.insert(near);
  std::mt19937 rng(1723);
  for (int i = 0; i < mdtest::crashTrials(12); ++i) moments.insert(1 + static_cast<long>(rng() % static_cast<unsigned long>(span)));
  for (const long killAt : moments) {
    SCOPED_TRACE("killed before operation " + std::to_string(killAt) + " of " + std::to_string(span));
    setUp();
    for (long again : {killAt, 1 + static_cast<long>(rng() % static_cast<unsigned long>(span))}) {
      const ChildResult run = inChild([&](int) {
        mdtest::installCrashVfs(again);
        md::openStoreRecovering(path);
      });
      ASSERT_TRUE(run.killed || run.exitCode == 0) << "refused (exit " << run.exitCode << ")";
    }
    md::OpenedStore opened;
    ASSERT_NO_THROW(opened = md::openStoreRecovering(path));
    EXPECT_EQ(opened.store->getInt("Cash", 0), 100);
    opened.store.reset();
    // One damaged file aside, byte for byte, with its log under its name; nothing else.
    const std::vector<std::string> aside = named(dir.file(""), "progress.db.damaged-");
    ASSERT_EQ(aside.size(), 2u);
    EXPECT_EQ(aside[1], aside[0] + "-wal");
    EXPECT_EQ(mdtest::fileBytes(aside[0]), damagedFile);
    EXPECT_EQ(mdtest::fileBytes(aside[1]), damagedLog);
    if (testing::Test::HasFailure()) return;
  }
}

}  // namespace
