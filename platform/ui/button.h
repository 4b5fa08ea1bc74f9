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
  /// Scene-file fields:
  ///   "pressable"  true|false  a press does anything at all   default true
  ///   "onPress"    list of actions, each one of:
  ///       {"call": OBJECT, "op": "Type.Operation"}   call a named operation of a component
  ///       {"open": INDEX}                            open the scene with that build index
  ///       {"show": OBJECT} / {"hide": OBJECT}        show or hide an object
  static void describe(TypeBuilder<Button>& t);

  /// Runs the actions as a player's press would; false (and nothing done) when the button
  /// is hidden, switched off or not pressable. A Fault when its own actions press it again.
  bool press();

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

 private:
  bool pressing_ = false;
};

}  // namespace md
