// Scene requests that cannot be met, and scene changes while the store cannot commit.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "platform/core/world.h"
#include "platform/log/debug_log.h"
#include "platform/store/sqlite_store.h"
#include "support/temp_dir.h"

namespace {

// Three empty scenes.
struct ThreeScenes : md::SceneSource {
  void build(md::World&, int, md::World::Batch&) override {}
  // Valid indices are 0 to 2, which makes 3 the first one past the end.
  int count() const override { return 3; }
};

class SceneChangeTest : public ::testing::Test {
 protected:
  // The world keeps using the store, log and scenes given here. They are declared before it, so
  // they are destroyed after it, and the folder outlives the store whose file it holds.
  SceneChangeTest() : store(dir.path() / "progress.db", quickWaits()) {
    md::Services services;
    services.store = &store;
    services.log = &log;
    world = std::make_unique<md::World>(registry, services);
    world->setSceneSource(&scenes);
    world->openScene(0);
  }
  // With no time allowed for a commit, a locked file fails at once instead of stalling the frame.
  static md::StoreWaits quickWaits() {
    md::StoreWaits waits;
    waits.commitMs = 0;
    return waits;
  }
  std::size_t errors(const std::string& text) const { return log.count(text, md::LogLevel::Error); }

  mdtest::TempDir dir;
  md::TypeRegistry registry;
  md::DebugLog log;
  md::SqliteStore store;
  ThreeScenes scenes;
  std::unique_ptr<md::World> world;
};

TEST_F(SceneChangeTest, AnUnknownSceneIsRefusedOnceWithItsIndexAndTheRequestDropped) {
  for (int index : {7, -1, 3}) {
    SCOPED_TRACE(index);
    // The log is emptied by assignment because the world holds its address; a new object would not
    // receive the errors.
    log = md::DebugLog();
    world->requestScene(index);
    // One frame would show the refusal; the other four would log it again if the request were
    // still waiting.
    for (int i = 0; i < 5; ++i) world->frame(1 / 60.f);
    EXPECT_EQ(errors("scene change failed: no scene with build index " + std::to_string(index)), 1u);
    EXPECT_EQ(log.countLevel(md::LogLevel::Error), 1u);
    EXPECT_EQ(world->sceneIndex(), 0);
  }
  world->requestScene(2);
  world->frame(1 / 60.f);
  EXPECT_EQ(world->sceneIndex(), 2);
}

TEST_F(SceneChangeTest, AFileLockedByAnotherProgramDelaysTheWritesButNotTheSceneChange) {
  const std::string path = (dir.path() / "progress.db").string();
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open_v2(path.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  // BEGIN IMMEDIATE takes SQLite's write lock straight away, before anything is written, so the
  // store's own commit finds the database locked.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

  store.setInt("Cash", 130);
  world->requestScene(1);
  world->frame(1 / 60.f);
  EXPECT_EQ(world->sceneIndex(), 1);
  // The failed commit must leave the value queued, or it would be lost with the old scene.
  EXPECT_EQ(store.pending(), 1u);
  EXPECT_GE(log.countLevel(md::LogLevel::Error), 1u);
  EXPECT_EQ(log.lines().back().text, "store commit failed: " + path + ": commit failed: database is locked");

  // Ending the other transaction frees the lock and changes no data.
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  world->frame(1 / 60.f);  // the next frame's commit takes what was left
  EXPECT_EQ(store.pending(), 0u);
  // Reading the file itself shows that the value reached the disk and not just the store's memory.
  EXPECT_EQ(md::readStoreFile(path).at("Cash"), 130);
  sqlite3_close_v2(other);
}

}  // namespace
