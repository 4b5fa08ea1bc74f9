// Keyboard and game-controller use of a menu: the arrows (or the pad's d-pad) move a visible
// focus between the shown, pressable buttons of the menu, Enter (or the pad's A) presses the
// focused one. The menu is the focus object's own subtree, or the whole screen with
// `wholeScreen`; of several menus shown at once, the one shown last takes the keys (a
// settings panel over the pause panel).
#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/registry.h"

namespace md {

class World;
class SceneObject;

class MenuFocus : public Component {
 public:
  /// Scene-file fields are documented at registration (docs/components.md).
  static void describe(TypeBuilder<MenuFocus>& t);

  /// Moves the focus on an arrow, presses on Enter; only the menu shown last acts.
  void onUpdate() override;
  void onEnable() override;
  void onDisable() override { focused_ = {}; }

  /// The button the menu that takes the keys has in focus (drawn highlighted), or null.
  static SceneObject* focused(const World& world);
  /// The button in focus here, or null.
  SceneObject* focusedButton() const;

  bool wholeScreen = false;

 private:
  bool takesKeys() const;
  ObjectRef focused_;
  unsigned long long shownAt_ = 0;
};

}  // namespace md
