/*
 * Copies the pressable state of the Button on its own object into the badge's visibility each
 * frame. It only reads the button, so code that changes pressable needs no link to the badge.
 */
#include "game/missions/level_lock.h"

#include <string>

#include "platform/core/object.h"
#include "platform/ui/button.h"

namespace game {

void LevelLock::describe(md::TypeBuilder<LevelLock>& t) {
  t.about("On a level button: shows its lock badge (and what unlocks the level) while the button cannot be pressed.");
  t.field("lock", &LevelLock::lock).doc("the badge shown while the level is locked; none: a level never locked");
  t.validate([](const LevelLock& l) -> std::string {
    if (!l.object().get<md::Button>()) return "needs a Button on its own object";
    return {};
  });
}

void LevelLock::onUpdate() {
  const auto* button = object().get<md::Button>();
  md::SceneObject* badge = lock.get();
  if (!button || !badge) return;
  const bool locked = !button->pressable;
  // Switches only on a difference, so unchanged frames make no setActive call.
  if (badge->activeSelf() != locked) badge->setActive(locked);
}

}  // namespace game
