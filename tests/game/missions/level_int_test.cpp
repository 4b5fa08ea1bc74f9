// Level progression: buttons from the stored unlocks, and the finish triggers.
#include "game/missions/level_int.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "game/economy/money.h"
#include "platform/ui/button.h"
#include "support/test_world.h"

namespace {

// Checks Level_int in two roles: turning stored unlock flags into button states as it comes into
// the world, and rewarding contact with a finish trigger. The button tests fill the store first
// and create the component afterwards, because the flags are read at creation. The finish tests
// call onTriggerEnter directly with a tagged collider, so no physics runs, then look at the
// wallet, panel, volume and store. Scenes own their world and store, so a flag or payment from one
// case cannot reach the next.
struct Scene {
  Scene() { tw.withGameTypes().make(); }
  md::Collider& trigger(const std::string& tag) { return tw.taggedCollider(tag); }
  mdtest::TestWorld tw;
};

TEST(LevelIntButtonsTest, ButtonsFollowTheStoredFlagsOfLevelsTwoToFive) {
  struct Case {
    const char* name;
    std::map<std::string, int32_t> stored;
    // Index 0 stands for level 2 and index 3 for level 5, here and in expected.
    std::array<bool, 4> sceneSet;
    std::array<bool, 4> expected;
  };
  // A stored 1 switches the button on, and a stored 0 or a missing key switches it off. Other
  // numbers leave it alone: with 2 stored, level 2 stays on and level 3 stays off, just as the
  // scene set them.
  const std::vector<Case> cases = {
      {"fresh store", {}, {true, true, true, true}, {false, false, false, false}},
      {"only level 3, out of order", {{"level3unlocked", 1}}, {true, true, true, true}, {false, true, false, false}},
      {"all unlocked", {{"level2unlocked", 1}, {"level3unlocked", 1}, {"level4unlocked", 1}, {"level5unlocked", 1}},
       {false, false, false, false}, {true, true, true, true}},
      {"other values keep the scene's state",
       {{"level2unlocked", 2}, {"level3unlocked", 2}, {"level4unlocked", -1}, {"level5unlocked", 0}},
       {true, false, true, true}, {true, false, true, false}},
      {"unread flags and other letter case change nothing",
       {{"level6unlocked", 1}, {"level7unlocked", 1}, {"Level2unlocked", 1}}, {true, true, true, true},
       {false, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene w;
    for (const auto& [key, value] : c.stored) w.tw.store.setInt(key, value);
    // The component is added before its buttons exist, so the batch holds back its start until
    // commit, when LevelButton is filled in.
    md::World::Batch batch(*w.tw.world);
    std::array<md::Button*, 4> buttons{};
    game::Level_int& level = batch.create("LevelSelection").add<game::Level_int>();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      md::SceneObject& b = batch.create("Level" + std::to_string(i + 2) + "Button");
      buttons[i] = &b.add<md::Button>();
      buttons[i]->pressable = c.sceneSet[i];
      // LevelButton is indexed by level number, so i = 0 fills entry 2.
      level.LevelButton[static_cast<int>(i) + 2] = &b;
    }
    batch.commit();
    for (std::size_t i = 0; i < buttons.size(); ++i) EXPECT_EQ(buttons[i]->pressable, c.expected[i]) << i + 2;
    // levelunlocked keeps the raw stored number, even one that leaves the button alone, such as 2
    // or -1.
    for (int n = 2; n <= 5; ++n) {
      auto it = c.stored.find("level" + std::to_string(n) + "unlocked");
      EXPECT_EQ(level.levelunlocked[n], it == c.stored.end() ? 0 : it->second) << n;
    }
    EXPECT_EQ(w.tw.errors(), 0u);
  }
}

TEST(LevelIntButtonsTest, ALevelSceneWithoutButtonsCreatesQuietly) {
  Scene w;
  w.tw.store.setInt("level2unlocked", 1);
  // The unlocked flag gives the component a reason to touch a button, yet every LevelButton entry
  // is still empty.
  w.tw.world->createObject("Player").add<game::Level_int>();
  EXPECT_EQ(w.tw.errors(), 0u);
}

TEST(LevelIntButtonsTest, SceneFieldsNameEachLevelByItsOwnNumber) {
  Scene w;
  w.tw.store.setInt("level3unlocked", 1);
  w.tw.store.setInt("level4unlocked", 7);  // leaves the button as the scene set it
  md::World::Batch batch(*w.tw.world);
  game::Level_int& level = batch.create("LevelSelection").add<game::Level_int>();
  const md::TypeInfo& type = level.type();
  std::map<int, md::Button*> buttons;
  for (int n = 2; n <= 5; ++n) {
    md::SceneObject& b = batch.create("B" + std::to_string(n));
    buttons[n] = &b.add<md::Button>();
    // Only level 4 starts on, so each outcome shows: 3 is switched on by its flag, 4 is kept by
    // its 7, and 2 and 5 remain off.
    buttons[n]->pressable = n == 4;
    const md::FieldInfo* field = type.field("Level" + std::to_string(n) + "Button");
    ASSERT_NE(field, nullptr) << n;
    // Setting the button through its field name, not the array, exposes a name bound to the wrong
    // index.
    field->set(level, &b);
  }
  batch.commit();
  EXPECT_FALSE(buttons[2]->pressable);
  EXPECT_TRUE(buttons[3]->pressable);
  EXPECT_TRUE(buttons[4]->pressable);
  EXPECT_FALSE(buttons[5]->pressable);
  // Flags have fields for levels 2 to 10, while buttons have them for 2 to 5 only.
  for (int n = 2; n <= 10; ++n) {
    const md::FieldInfo* field = type.field("level" + std::to_string(n) + "unlocked");
    ASSERT_NE(field, nullptr) << n;
    EXPECT_EQ(std::get<int32_t>(field->get(level)), n == 3 ? 1 : n == 4 ? 7 : 0) << n;
  }
  for (const char* outside : {"level1unlocked", "level11unlocked", "Level1Button", "Level6Button"})
    EXPECT_EQ(type.field(outside), nullptr) << outside;
  EXPECT_EQ(w.tw.errors(), 0u);
}

// A level: the finished panel (hidden), the wallet and the component on the player's vehicle.
struct LevelScene : Scene {
  LevelScene() {
    md::World& world = *tw.world;
    panel = &world.createObject("LevelFinished");
    panel->setActive(false);
    wallet = &world.createObject("HudCanvas").add<game::Money>();
    level = &world.createObject("Player").add<game::Level_int>();
    level->LevelFinished = panel;
    level->cashclass = wallet;
  }
  md::SceneObject* panel = nullptr;
  game::Money* wallet = nullptr;
  game::Level_int* level = nullptr;
};

TEST(LevelIntFinishTest, EachFinishPaysShowsThePanelMutesAndUnlocksTheNextLevel) {
  for (int n = 1; n <= 10; ++n) {
    SCOPED_TRACE("Finish" + std::to_string(n));
    // A new scene for each finish keeps cash and flags from adding up across the loop.
    LevelScene s;
    s.level->onTriggerEnter(s.trigger("Finish" + std::to_string(n)));
    EXPECT_TRUE(s.panel->activeSelf());
    EXPECT_EQ(s.wallet->Cash, 2000);
    EXPECT_EQ(s.tw.audio.masterVolume(), 0.0f);

    // Finish10 is the last level: nothing to unlock.
    std::map<std::string, int32_t> expected = {{"Cash", 2000}};
    if (n < 10) expected["level" + std::to_string(n + 1) + "unlocked"] = 1;
    // Comparing the whole store also catches a stray key. For Finish3 it must hold exactly Cash
    // 2000 and level4unlocked 1.
    EXPECT_EQ(s.tw.store.values(), expected);
    for (int m = 2; m <= 10; ++m)
      EXPECT_EQ(s.level->levelunlocked[m], m == n + 1 ? 1 : 0) << m;
  }
}

TEST(LevelIntFinishTest, TheSameFinishTwicePaysTwice) {
  LevelScene s;
  md::Collider& finish = s.trigger("Finish4");
  s.level->onTriggerEnter(finish);
  // Hidden again so that the second contact has to show it itself.
  s.panel->setActive(false);
  s.level->onTriggerEnter(finish);
  EXPECT_TRUE(s.panel->activeSelf());
  EXPECT_EQ(s.wallet->Cash, 4000);
  EXPECT_EQ(s.tw.store.getInt("Cash", 0), 4000);
  EXPECT_EQ(s.tw.store.getInt("level5unlocked", 0), 1);
}

TEST(LevelIntFinishTest, TagsOutsideTheFinishTableDoNothing) {
  LevelScene s;
  for (const char* tag : {"finish4", "FINISH4", "Finish0", "Finish11", "Finish", "Finish4 ", "Player"}) {
    SCOPED_TRACE(tag);
    s.level->onTriggerEnter(s.trigger(tag));
  }
  EXPECT_FALSE(s.panel->activeSelf());
  EXPECT_EQ(s.wallet->Cash, 0);
  // Counting writes also catches a rewrite of an unchanged balance, which comparing values would
  // miss.
  EXPECT_EQ(s.tw.store.writes(), 0);
  EXPECT_EQ(s.tw.audio.masterVolume(), 1.0f);
}

}  // namespace
