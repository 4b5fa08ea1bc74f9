// The police spawner: the stored pattern is applied when the spawner is created, before any
// component's first frame, and the next pattern is stored after 2 s of game time only.
#include "game/police/random_police_spawner.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>

#include "police_test_support.h"

namespace {

using policetest::framesFor;
using policetest::kFrame;

class RandomPoliceSpawnerTest : public ::testing::Test {
 protected:
  // One run of the chase scene: the spawner and three police objects, shown as `sceneState`
  // says, built in one batch with the spawner first or last.
  game::RandomPoliceSpawner& run(bool spawnerFirst = true, std::array<bool, 3> sceneState = {true, true, true}) {
    md::World::Batch b(cw.w());
    md::SceneObject* spawnerObject = spawnerFirst ? &b.create("PoliceSpawner") : nullptr;
    for (int n = 1; n <= 3; ++n) {
      police[n - 1] = &policetest::ChaseWorld::policeCar(b, "Police" + std::to_string(n));
      police[n - 1]->setActive(sceneState[static_cast<std::size_t>(n - 1)]);
    }
    if (!spawnerObject) spawnerObject = &b.create("PoliceSpawner");
    auto& spawner = spawnerObject->add<game::RandomPoliceSpawner>();
    for (int n = 1; n <= 3; ++n) spawner.Police[n] = police[n - 1];
    b.commit();
    return spawner;
  }
  std::array<bool, 3> shown() const {
    return {police[0]->activeSelf(), police[1]->activeSelf(), police[2]->activeSelf()};
  }
  std::optional<int> stored() {
    const auto& values = cw.tw.store.values();
    const auto it = values.find("policespawn");
    if (it == values.end()) return std::nullopt;
    return it->second;
  }
  void seconds(double s) { cw.tw.frames(framesFor(s), kFrame); }

  policetest::ChaseWorld cw;
  std::array<md::SceneObject*, 3> police{};
};

struct PatternCase {
  int storedAtStart;
  std::array<bool, 3> shown;
  int storedAfter;
};

TEST_F(RandomPoliceSpawnerTest, EachStoredPatternShowsItsCarsAtCreationAndStoresTheNextTwoSecondsLater) {
  const PatternCase cases[] = {
      {0, {true, true, false}, 1}, {1, {false, true, false}, 2}, {2, {true, false, true}, 3},
      {3, {true, true, true}, 4},  {4, {false, false, false}, 0},
  };
  for (const PatternCase& c : cases) {
    SCOPED_TRACE(c.storedAtStart);
    cw.tw.store.setInt("policespawn", c.storedAtStart);
    for (bool spawnerFirst : {true, false}) {
      game::RandomPoliceSpawner& spawner = run(spawnerFirst, {false, true, false});
      // Applied already: no frame has run for this batch yet.
      EXPECT_EQ(shown(), c.shown);
      EXPECT_EQ(spawner.policespawn, c.storedAtStart);
      seconds(1.9);
      EXPECT_EQ(stored(), c.storedAtStart);
      seconds(0.2);
      EXPECT_EQ(stored(), c.storedAfter);
      EXPECT_EQ(spawner.policespawn, c.storedAfter);
      // Exactly one row per run: the new value changes no car.
      EXPECT_EQ(shown(), c.shown);
      cw.tw.store.setInt("policespawn", c.storedAtStart);
      cw.w().remove(spawner.object());
      for (md::SceneObject* p : police) cw.w().remove(*p);
      cw.tw.frames(1, kFrame);
    }
  }
  EXPECT_EQ(cw.tw.errors(), 0u);
}

TEST_F(RandomPoliceSpawnerTest, AFreshStoreStartsTheCycleAtZero) {
  run();
  EXPECT_EQ(shown(), (std::array<bool, 3>{true, true, false}));
  EXPECT_EQ(stored(), std::nullopt);
  seconds(2.1);
  EXPECT_EQ(stored(), 1);
}

TEST_F(RandomPoliceSpawnerTest, AValueOutsideTheCycleLeavesTheSceneAsSetAndIsNeverAdvanced) {
  for (int value : {7, 5, -1}) {
    SCOPED_TRACE(value);
    cw.tw.store.setInt("policespawn", value);
    game::RandomPoliceSpawner& spawner = run(true, {false, true, true});
    seconds(5);
    EXPECT_EQ(shown(), (std::array<bool, 3>{false, true, true}));
    EXPECT_EQ(stored(), value);
    EXPECT_EQ(spawner.policespawn, value);
    cw.w().remove(spawner.object());
    cw.tw.frames(1, kFrame);
  }
}

TEST_F(RandomPoliceSpawnerTest, NothingIsStoredByARunShorterThanTwoSecondsOrPausedOrWithoutItsSpawner) {
  // Left after 1.9 s.
  game::RandomPoliceSpawner& shortRun = run();
  seconds(1.9);
  cw.w().remove(shortRun.object());
  seconds(1);
  EXPECT_EQ(stored(), std::nullopt);

  // Paused from its first second, however long.
  game::RandomPoliceSpawner& paused = run();
  seconds(1);
  cw.w().setTimeScale(0);
  cw.tw.frames(600, kFrame);
  EXPECT_EQ(stored(), std::nullopt);
  cw.w().setTimeScale(1);
  seconds(1.1);
  EXPECT_EQ(stored(), 1);
  cw.w().remove(paused.object());
  cw.tw.frames(1, kFrame);

  // The spawner's object hidden before the wait ends: the step ends with it and does not
  // start again when the object is shown.
  cw.tw.store.setInt("policespawn", 2);
  game::RandomPoliceSpawner& hidden = run();
  seconds(1);
  hidden.object().setActive(false);
  seconds(0.5);
  hidden.object().setActive(true);
  seconds(3);
  EXPECT_EQ(stored(), 2);
}

}  // namespace
