// A locked level says so: on a level button, shows its `lock` (a padlock badge and what
// unlocks the level) while the button's Button is not pressable, and hides it otherwise.
#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/registry.h"

namespace game {

class LevelLock : public md::Component {
 public:
  /// Fields are documented at registration (docs/components.md).
  static void describe(md::TypeBuilder<LevelLock>& t);

  /// Shows the lock while the button cannot be pressed.
  void onUpdate() override;

  md::ObjectRef lock;
};

}  // namespace game
