// Marks a UI object as the on-screen frame that a rear-view camera (a Camera with the role
// "rearView") is drawn into, inside the object's rectangle, while the frame is shown.
#pragma once

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace md {

class MirrorFrame : public Component {
 public:
  /// Scene-file fields are documented at registration (docs/components.md).
  static void describe(TypeBuilder<MirrorFrame>& t) {
    t.about("The on-screen frame a rear-view camera is drawn into (its object's UI rectangle), while shown.");
  }
};

}  // namespace md
