/*
 * One component serves both the level selection and the levels, linked through the preference
 * store. On creation it copies stored unlock flags into its fields and sets the buttons from them;
 * a finish trigger writes the next level's flag to the same store, where a later level selection
 * reads it. The finish also silences the master volume, and removal puts back the value remembered
 * at that moment.
 */
#include "game/missions/level_int.h"

#include <string>

#include "platform/core/audio.h"
#include "platform/core/fault.h"
#include "platform/core/preference_store.h"
#include "platform/core/world.h"
#include "platform/ui/button.h"

namespace game {

namespace {
// "level<N>unlocked" names both the field and the stored key.
std::string flagName(int level) { return md::numbered("level", level, "unlocked"); }
std::string finishTag(int level) { return md::numbered(Level_int::kFinishTagStem, level); }
}  // namespace

void Level_int::describe(md::TypeBuilder<Level_int>& t) {
  t.about(
      "Level progression: in the level selection the buttons of levels 2 to 5 follow the stored unlocks; in a level, "
      "a trigger tagged \"Finish1\" ... \"Finish10\" shows the panel, pays 2000, unlocks the next level and mutes "
      "the audio until the level's scene closes.");
  t.field("LevelFinished", &Level_int::LevelFinished).doc("the panel shown on a finish");
  t.field("cashclass", &Level_int::cashclass).doc("the wallet paid 2000 on a finish");
  t.fields("level", &Level_int::levelunlocked, "unlocked")
      .doc("1 = unlocked, set and stored by the finish of the level before; levels 2 to 5 are replaced by the "
           "stored flag of the same name when created");
  t.fields("Level", &Level_int::LevelButton, "Button")
      .doc("carries that level's Button, pressable for a stored 1, not for a stored 0 (any other value leaves it); "
           "none in a level scene");
}

void Level_int::onCreate() {
  md::PreferenceStore& store = world().store();
  // All flags are read before a button is touched, so a Fault over a missing Button cannot leave
  // later flags unread.
  for (int level = kFirstButton; level <= kLastButton; ++level)
    levelunlocked[level] = store.getInt(flagName(level), 0);
  for (int level = kFirstButton; level <= kLastButton; ++level) {
    const int32_t flag = levelunlocked[level];
    if (flag != 0 && flag != 1) continue;  // any other value leaves the button as the scene set it
    // A level scene uses only the finish duty and references no buttons.
    md::SceneObject* holder = LevelButton[level].get();
    if (!holder) continue;
    auto* button = holder->get<md::Button>();
    if (!button) throw md::Fault("object '" + holder->path() + "' carries no Button");
    button->pressable = flag == 1;
  }
}

void Level_int::onTriggerEnter(md::Collider& other) {
  const std::string& tag = other.object().tag();
  for (int level = 1; level <= kLastLevel; ++level) {
    // The whole tag is compared, so "Finish10" does not also count as "Finish1".
    if (tag != finishTag(level)) continue;
    LevelFinished->setActive(true);
    cashclass->Add2000Cash();
    // "Finish4" sets level5unlocked; the last level has no successor, and index 11 would lie
    // outside levelunlocked, which ends at 10.
    if (level < kLastLevel) {
      levelunlocked[level + 1] = 1;
      world().store().setInt(flagName(level + 1), 1);
    }
    if (md::Audio* audio = world().services().audio) {
      // Remembered at the first finish only: a second one would read the 0 set below, and onRemove
      // would then restore silence.
      if (volumeBeforeMute_ < 0) volumeBeforeMute_ = audio->masterVolume();
      audio->setMasterVolume(0);
    }
  }
}

void Level_int::onRemove() {
  // Left muted, the menus and every later scene of the run would play in silence.
  if (volumeBeforeMute_ < 0) return;
  if (md::Audio* audio = world().services().audio) audio->setMasterVolume(volumeBeforeMute_);
}

}  // namespace game
