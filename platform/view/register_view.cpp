/*
 * Adds the view component types to a registry, each under a string equal to its class name. A new
 * view component needs its header included here and an add call of its own.
 */
#include "platform/core/registry.h"
#include "platform/view/attach_to_tagged.h"
#include "platform/view/cinematic_view_point.h"
#include "platform/view/fixed_view_point.h"
#include "platform/view/hood_view_mount.h"
#include "platform/view/vehicle_camera_config.h"
#include "platform/view/wheel_view_mount.h"

namespace md {

void registerViewTypes(TypeRegistry& registry) {
  registry.add<VehicleCameraConfig>("VehicleCameraConfig");
  registry.add<HoodViewMount>("HoodViewMount");
  registry.add<WheelViewMount>("WheelViewMount");
  registry.add<FixedViewPoint>("FixedViewPoint");
  registry.add<CinematicViewPoint>("CinematicViewPoint");
  registry.add<AttachToTagged>("AttachToTagged");
}

}  // namespace md
