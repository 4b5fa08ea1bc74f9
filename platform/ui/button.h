// A UI button: a pressable flag and the actions a press runs, in order.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/registry.h"

namespace md {

class Button : public Component {
 public:
  /// Scene-file fields ("pressable", "onPress", "onRelease") are documented at registration
  /// (docs/components.md). A pointer going down on the button presses it and holds it; going up (wherever the
  /// pointer is by then) releases it. Press-and-hold controls (accelerator, steering) read
  /// isHeld() or act on the two lists.
  static void describe(TypeBuilder<Button>& t);

  /// Runs the press actions as a player's press would; false (and nothing done) when the
  /// button is hidden, switched off or not pressable. A Fault when its own actions press it again.
  bool press();
  /// Presses and holds (a pointer went down on it); false when it cannot be pressed.
  bool hold();
  /// Ends a hold and runs the release actions; false when it was not held.
  bool release();
  /// True from a hold until its release, or until the button is hidden or switched off.
  bool isHeld() const { return held_; }

  void onPointerDown(const PointerEvent& event) override;
  void onPointerUp(const PointerEvent& event) override;
  /// A hidden or switched-off control lets go without running its release actions.
  void onDisable() override { held_ = false; }

  bool pressable = true;

  struct Call {
    ObjectRef target;
    const TypeInfo* type = nullptr;
    const Operation* op = nullptr;
  };
  struct Open {
    int index = 0;
  };
  struct Show {
    ObjectRef target;
    bool shown = true;
  };
  using Action = std::variant<Call, Open, Show>;
  std::vector<Action> actions;
  std::vector<Action> releaseActions;

 private:
  void run(const std::vector<Action>& list, const char* step);
  bool held_ = false;
  bool pressing_ = false;
};

}  // namespace md
