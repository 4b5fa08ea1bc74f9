#include "platform/vehicle/vehicle_wheel.h"

#include "platform/core/object.h"
#include "platform/vehicle/field_range.h"

namespace md {

void VehicleWheel::describe(TypeBuilder<VehicleWheel>& t) {
  t.field("radius", &VehicleWheel::radius);
  t.field("suspensionRestLength", &VehicleWheel::suspensionRestLength);
  t.field("suspensionTravel", &VehicleWheel::suspensionTravel);
  t.field("suspensionStiffness", &VehicleWheel::suspensionStiffness);
  t.field("suspensionDamping", &VehicleWheel::suspensionDamping);
  t.field("friction", &VehicleWheel::friction);
  t.field("rollInfluence", &VehicleWheel::rollInfluence);
  t.field("steer", &VehicleWheel::steer);
  t.field("drive", &VehicleWheel::drive);
  t.field("handbrake", &VehicleWheel::handbrake);
  t.validate([](const VehicleWheel& w) -> std::string {
    std::string problem = firstProblem({
        inRange("radius", w.radius, 0.1f, 1.5f),
        inRange("suspensionRestLength", w.suspensionRestLength, 0.05f, 1.5f),
        inRange("suspensionTravel", w.suspensionTravel, 0.01f, 1.0f),
        inRange("suspensionStiffness", w.suspensionStiffness, 1, 500),
        inRange("suspensionDamping", w.suspensionDamping, 0, 100),
        inRange("friction", w.friction, 0.1f, 10),
        inRange("rollInfluence", w.rollInfluence, 0, 1),
    });
    if (problem.empty() && w.suspensionTravel > w.suspensionRestLength)
      problem = "field 'suspensionTravel' must not exceed field 'suspensionRestLength'";
    return problem;
  });
}

void VehicleWheel::onCreate() {
  mountPosition_ = object().localPosition();
  mountRotation_ = object().localRotation();
}

}  // namespace md
