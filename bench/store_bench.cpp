// One engine frame that stores progress, on the SQLite store: the frame's writes batched
// into one commit, against a commit after every write. And a start and a clean exit with a
// full store: the checks at open, and the closing commit with its last-known-good copy.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/log/debug_log.h"
#include "platform/store/sqlite_store.h"

namespace {

const std::array<std::string, 10> kKeys = {"Cash",  "coin1", "coin2", "coin3", "coin4",
                                           "coin5", "coin6", "coin7", "coin8", "dist"};

// Writes `variant()` keys every frame, as a wallet or an odometer would.
class BenchWriter : public md::Component {
 public:
  static void describe(md::TypeBuilder<BenchWriter>&) {}
  void onUpdate() override {
    ++frame_;
    for (int i = 0; i < type().variant(); ++i) world().store().setInt(kKeys[static_cast<std::size_t>(i)], frame_ + i);
  }

 private:
  int32_t frame_ = 0;
};

// Commits after every single write, the way a store without frame batching would behave.
class CommitEachWrite : public md::PreferenceStore {
 public:
  explicit CommitEachWrite(md::PreferenceStore& inner) : inner_(inner) {}
  int32_t getInt(const std::string& key, int32_t fallback) const override { return inner_.getInt(key, fallback); }
  void setInt(const std::string& key, int32_t value) override {
    inner_.setInt(key, value);
    inner_.commit();
  }
  void commit() override { inner_.commit(); }

 private:
  md::PreferenceStore& inner_;
};

void BM_StoreFrame(benchmark::State& state) {
  const int keys = static_cast<int>(state.range(0));
  const bool commitEachWrite = state.range(1) != 0;

  std::string folder = (std::filesystem::temp_directory_path() / "md-store-bench-XXXXXX").string();
  if (!mkdtemp(folder.data())) {
    state.SkipWithError("cannot make a temporary folder");
    return;
  }
  {
    md::TypeRegistry registry;
    registry.add<BenchWriter>("BenchWriter1", 1);
    registry.add<BenchWriter>("BenchWriter10", 10);
    md::SqliteStore sqlite(folder + "/progress.db");
    CommitEachWrite eager(sqlite);
    md::DebugLog log;
    md::Services services;
    services.store = commitEachWrite ? static_cast<md::PreferenceStore*>(&eager) : &sqlite;
    services.log = &log;
    md::World world(registry, services);
    world.createObject("Writer").add(*registry.find(keys == 1 ? "BenchWriter1" : "BenchWriter10"));
    world.frame(1 / 60.f);  // first frame runs the start steps

    const int commitsBefore = sqlite.commits();
    for (auto _ : state) world.frame(1 / 60.f);
    const double frames = static_cast<double>(state.iterations());
    state.counters["commits_per_frame"] = (sqlite.commits() - commitsBefore) / frames;
    state.counters["keys_per_frame"] = keys;
    if (log.countLevel(md::LogLevel::Error) != 0) state.SkipWithError(log.lines().back().text.c_str());
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

// With one write a frame, committing after each write is the frame's one commit, so that
// pair would measure the same thing twice: the comparison is made at 10 keys.
BENCHMARK(BM_StoreFrame)
    ->ArgNames({"keys", "commit_each_write"})
    ->Args({1, 0})
    ->Args({10, 0})
    ->Args({10, 1})
    ->Unit(benchmark::kMicrosecond);

void BM_StoreOpenAndClose(benchmark::State& state) {
  std::string folder = (std::filesystem::temp_directory_path() / "md-store-bench-XXXXXX").string();
  if (!mkdtemp(folder.data())) {
    state.SkipWithError("cannot make a temporary folder");
    return;
  }
  const std::string path = folder + "/progress.db";
  {
    // Every key the game stores, as a long-played store holds them.
    md::SqliteStore store(path);
    for (int i = 1; i <= 58; ++i) store.setInt("key" + std::to_string(i), i);
  }
  for (auto _ : state) {
    md::SqliteStore store(path);
    store.setInt("Cash", 1);
    store.close();
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

BENCHMARK(BM_StoreOpenAndClose)->Unit(benchmark::kMillisecond);

}  // namespace
