/*
 * Describes two chase-camera distances to the registry and refuses values outside the limits kept
 * as class constants.
 */
#include "platform/view/vehicle_camera_config.h"

namespace md {

void VehicleCameraConfig::describe(TypeBuilder<VehicleCameraConfig>& t) {
  t.about("A vehicle's chase-camera settings, copied by a camera rig that takes the vehicle as its target.");
  t.field("chaseDistance", &VehicleCameraConfig::chaseDistance).doc("metres behind the vehicle, 0.5..50");
  t.field("chaseHeight", &VehicleCameraConfig::chaseHeight).doc("metres above the vehicle, -5..20");
  t.validate([](const VehicleCameraConfig& c) -> std::string {
    // The limits themselves are allowed and NaN is refused. The messages and docs spell the
    // numbers out, so change them along with the constants.
    if (!(c.chaseDistance >= kMinDistance && c.chaseDistance <= kMaxDistance))
      return "field 'chaseDistance' must be within 0.5..50";
    if (!(c.chaseHeight >= kMinHeight && c.chaseHeight <= kMaxHeight)) return "field 'chaseHeight' must be within -5..20";
    return {};
  });
}

}  // namespace md
