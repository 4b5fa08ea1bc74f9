// Level progression: in the level-selection menu the buttons of levels 2 to 5 follow the
// stored unlocks; in a level, reaching a finish pays the reward and unlocks the next level.
#pragma once

#include <cstdint>

#include "game/economy/money.h"
#include "platform/core/component.h"
#include "platform/core/family.h"
#include "platform/core/ref.h"
#include "platform/core/registry.h"
#include "platform/physics/collider.h"

namespace game {

class Level_int : public md::Component {
 public:
  /// Fields are documented at registration (docs/components.md).
  static void describe(md::TypeBuilder<Level_int>& t);

  /// Loads the flags of levels 2 to 5 and makes their buttons pressable or not.
  void onCreate() override;
  /// The stem of the finish triggers' tags: "Finish1" ... "Finish10".
  static constexpr const char* kFinishTagStem = "Finish";
  /// On a trigger tagged "Finish1" ... "Finish10": panel, reward, next unlock, audio muted.
  void onTriggerEnter(md::Collider& other) override;
  /// Gives back the volume a finish muted: the mute is the level's, not the rest of the run's.
  void onRemove() override;

  static constexpr int kLastLevel = 10;
  static constexpr int kFirstButton = 2;
  static constexpr int kLastButton = 5;

  md::ObjectRef LevelFinished;
  md::ComponentRef<Money> cashclass;
  md::Numbered<int32_t, 2, kLastLevel> levelunlocked;                  // level2unlocked ... level10unlocked
  md::Numbered<md::ObjectRef, kFirstButton, kLastButton> LevelButton;  // Level2Button ... Level5Button

 private:
  float volumeBeforeMute_ = -1;  // below 0: this level has muted nothing
};

}  // namespace game
