// A drag area: an on-screen region that hands every drag started on it (the pointer's
// movement since the last drag, in pixels) to one bound drag operation, such as the camera
// rig's swipe orbit. A hidden or switched-off area hands on nothing.
#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/registry.h"

namespace md {

class DragArea : public Component {
 public:
  /// Scene-file fields are documented at registration (docs/components.md).
  static void describe(TypeBuilder<DragArea>& t);

  /// Hands the drag to the bound operation (input step).
  void onDrag(const DragEvent& event) override;

  /// Binds drags to the operation named `op` of `target`'s component of `type`; a
  /// logic_error when the type has no such drag operation.
  void bind(SceneObject& target, const TypeInfo& type, const std::string& op);

  struct Binding {
    ObjectRef target;
    const TypeInfo* type = nullptr;
    const DragOperation* op = nullptr;
  };
  Binding binding;
};

}  // namespace md
