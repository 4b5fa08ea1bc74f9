#include "platform/view/vehicle_camera_config.h"

namespace md {

void VehicleCameraConfig::describe(TypeBuilder<VehicleCameraConfig>& t) {
  t.field("chaseDistance", &VehicleCameraConfig::chaseDistance);
  t.field("chaseHeight", &VehicleCameraConfig::chaseHeight);
  t.validate([](const VehicleCameraConfig& c) -> std::string {
    if (!(c.chaseDistance >= kMinDistance && c.chaseDistance <= kMaxDistance))
      return "field 'chaseDistance' must be within 0.5..50";
    if (!(c.chaseHeight >= kMinHeight && c.chaseHeight <= kMaxHeight)) return "field 'chaseHeight' must be within -5..20";
    return {};
  });
}

}  // namespace md
