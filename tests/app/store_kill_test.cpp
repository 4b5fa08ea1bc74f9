// The program killed at random moments while it plays and stores: during its very first
// start, between frames, inside a frame's commit, inside its clean exit. After each kill
// the store opens as it is, with every commit that was done.
//
// A longer run (docs/store-file.md): MD_STORE_CRASH_TRIALS=3000 build/tests/melondrive_tests --gtest_filter='*KilledAtRandom*'
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "app/host/game_host.h"
#include "runner_fixture.h"
#include "tests/platform/store/crash_support.h"
#include "tests/platform/store/store_test_support.h"

namespace {

using mdtest::RunnerTest;

constexpr int kFramesPerRun = 20;
constexpr int64_t kNotice = -2;  // reported when opening the store needed a recovery

// Starts, plays frames that each store related keys (reported once the frame's commit is
// done), exits cleanly and starts again, until killed.
void playUntilKilled(const std::string& path, int fd) {
  app::HostOptions options;
  options.storePath = path;
  for (;;) {
    app::GameHost host(options);
    if (!host.storeNotice().empty()) mdtest::report(fd, kNotice);
    host.start();
    int32_t next = host.store().getInt("Cash", 0);
    for (int frame = 0; frame < kFramesPerRun; ++frame) {
      ++next;
      host.store().setInt("Cash", next);
      host.store().setInt("dist", next);
      host.frame(1 / 60.f);
      if (host.log().countLevel(md::LogLevel::Error) == 0) mdtest::report(fd, next);
    }
  }
}

TEST_F(RunnerTest, KilledAtRandomMomentsTheProgramsStoreKeepsEveryCommit) {
  mdtest::StoreDir dir(mdtest::StoreDir::memoryBase());
  const std::string path = dir.file("data/progress.db");
  std::mt19937 rng(8119);
  int32_t committed = 0;
  const int trials = mdtest::crashTrials(60);
  for (int trial = 0; trial < trials; ++trial) {
    // Every third start is a first start, killed within its first 3 ms half the time.
    const bool fresh = trial % 3 == 0;
    if (fresh) {
      std::filesystem::remove_all(dir.file("data"));
      committed = 0;
    }
    const long killAfterUs = static_cast<long>(rng() % (fresh && rng() % 2 == 0 ? 3000u : 30000u));
    SCOPED_TRACE("trial " + std::to_string(trial) + (fresh ? ", first start" : "") + ", killed after " +
                 std::to_string(killAfterUs) + " us");
    const mdtest::ChildResult run = mdtest::inChild([&](int fd) { playUntilKilled(path, fd); }, killAfterUs);
    ASSERT_TRUE(run.killed) << "the program stopped by itself (exit " << run.exitCode << ")";
    for (int64_t value : run.reports) {
      ASSERT_NE(value, kNotice) << "the store needed recovering after a kill";
      if (value > committed) committed = static_cast<int32_t>(value);
    }
    mdtest::checkStoreAfterKill(path, committed);
    if (testing::Test::HasFailure()) return;
  }
}

}  // namespace
