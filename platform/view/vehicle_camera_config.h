// A vehicle's own chase-camera settings: how far behind and how high above it a chase view
// hangs. On the vehicle's root object; a camera rig copies them when it takes the vehicle
// as its target.
#pragma once

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace md {

class VehicleCameraConfig : public Component {
 public:
  /// Scene-file fields are documented at registration (docs/components.md).
  static void describe(TypeBuilder<VehicleCameraConfig>& t);

  static constexpr float kMinDistance = 0.5f, kMaxDistance = 50;
  static constexpr float kMinHeight = -5, kMaxHeight = 20;

  float chaseDistance = 6;
  float chaseHeight = 2;
};

}  // namespace md
