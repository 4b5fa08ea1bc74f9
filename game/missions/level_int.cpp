#include "game/missions/level_int.h"

#include <cstddef>
#include <string>

#include "platform/audio/audio.h"
#include "platform/core/fault.h"
#include "platform/core/world.h"
#include "platform/store/preference_store.h"
#include "platform/ui/button.h"

namespace game {

namespace {
// "level<N>unlocked" names both the field and the stored key.
std::string flagName(int level) { return "level" + std::to_string(level) + "unlocked"; }
std::string buttonName(int level) { return "Level" + std::to_string(level) + "Button"; }
std::string finishTag(int level) { return "Finish" + std::to_string(level); }
std::size_t flagSlot(int level) { return static_cast<std::size_t>(level - 2); }
std::size_t buttonSlot(int level) { return static_cast<std::size_t>(level - Level_int::kFirstButton); }
}  // namespace

void Level_int::describe(md::TypeBuilder<Level_int>& t) {
  t.field("LevelFinished", &Level_int::LevelFinished);
  t.field("cashclass", &Level_int::cashclass);
  for (int level = 2; level <= kLastLevel; ++level)
    t.field<int32_t>(flagName(level), [level](Level_int& c) -> int32_t& { return c.levelunlocked[flagSlot(level)]; });
  for (int level = kFirstButton; level <= kLastButton; ++level)
    t.field<md::ObjectRef>(buttonName(level),
                           [level](Level_int& c) -> md::ObjectRef& { return c.LevelButton[buttonSlot(level)]; });
}

void Level_int::onCreate() {
  md::PreferenceStore& store = world().store();
  for (int level = kFirstButton; level <= kLastButton; ++level)
    levelunlocked[flagSlot(level)] = store.getInt(flagName(level), 0);
  for (int level = kFirstButton; level <= kLastButton; ++level) {
    const int32_t flag = levelunlocked[flagSlot(level)];
    if (flag != 0 && flag != 1) continue;  // any other value leaves the button as the scene set it
    // A level scene uses only the finish duty and references no buttons.
    md::SceneObject* holder = LevelButton[buttonSlot(level)].get();
    if (!holder) continue;
    auto* button = holder->get<md::Button>();
    if (!button) throw md::Fault("object '" + holder->path() + "' carries no Button");
    button->pressable = flag == 1;
  }
}

void Level_int::onTriggerEnter(md::Collider& other) {
  const std::string& tag = other.object().tag();
  for (int level = 1; level <= kLastLevel; ++level) {
    if (tag != finishTag(level)) continue;
    LevelFinished->setActive(true);
    cashclass->Add2000Cash();
    if (level < kLastLevel) {
      levelunlocked[flagSlot(level + 1)] = 1;
      world().store().setInt(flagName(level + 1), 1);
    }
    if (md::Audio* audio = world().services().audio) audio->setMasterVolume(0);
  }
}

}  // namespace game
