// Where a wheel-level view rides on a vehicle: an object inside the vehicle (low beside a
// wheel, looking forward) whose pose a camera rig takes by becoming its child.
#pragma once

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace md {

class WheelViewMount : public Component {
 public:
  /// No scene-file fields: the mount is its object's pose.
  static void describe(TypeBuilder<WheelViewMount>& t) {
    t.about("Where the wheel view rides on a vehicle: its object's pose.");
  }
};

}  // namespace md
