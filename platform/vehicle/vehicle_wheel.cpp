/*
 * Declares a wheel's tunable values with their allowed ranges and captures, at creation, the local
 * pose that counts as its mount. The mount is kept as a copy because the object's own pose is
 * overwritten as suspension, steering and rolling move the wheel, so it could not be read back
 * from the object later.
 */
#include "platform/vehicle/vehicle_wheel.h"

#include "platform/core/object.h"
#include "platform/vehicle/field_range.h"

namespace md {

void VehicleWheel::describe(TypeBuilder<VehicleWheel>& t) {
  t.about("A wheel of the Vehicle above it: mounted where its object stands when built; its pose follows the "
          "suspension, steering and rolling every physics step.");
  t.field("radius", &VehicleWheel::radius).doc("metres, 0.1 to 1.5");
  t.field("suspensionRestLength", &VehicleWheel::suspensionRestLength)
      .doc("metres of spring below the mount at rest, 0.05 to 1.5");
  t.field("suspensionTravel", &VehicleWheel::suspensionTravel)
      .doc("metres the wheel may move up or down from rest, 0.01 to 1 and at most the rest length");
  t.field("suspensionStiffness", &VehicleWheel::suspensionStiffness)
      .doc("spring force per metre of compression per kilogram of the vehicle, 1 to 500");
  t.field("suspensionDamping", &VehicleWheel::suspensionDamping)
      .doc("damper force per metre per second per kilogram of the vehicle, 0 to 100");
  t.field("friction", &VehicleWheel::friction).doc("grip: the largest tyre force as a multiple of the wheel's load, 0.1 to 10");
  t.field("rollInfluence", &VehicleWheel::rollInfluence).doc("how much cornering forces roll the body, 0 (none) to 1");
  t.field("steer", &VehicleWheel::steer).doc("turned by the steering (the other way when behind the centre)");
  t.field("drive", &VehicleWheel::drive).doc("driven by the engine");
  t.field("handbrake", &VehicleWheel::handbrake).doc("held by the handbrake");
  // An empty string means the wheel is valid. The single-field ranges go first, and the check that
  // compares two fields runs only when they have found nothing.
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
    // Travel beyond the rest length would let full compression take the spring below zero length.
    // The defaults, 0.2 against 0.3, pass; 0.4 against 0.3 is refused although each value lies
    // within its own range.
    if (problem.empty() && w.suspensionTravel > w.suspensionRestLength)
      problem = "field 'suspensionTravel' must not exceed field 'suspensionRestLength'";
    return problem;
  });
}

// Has to read the pose before anything moves the wheel, or travel and steering would be built into
// the mount.
void VehicleWheel::onCreate() {
  mountPosition_ = object().localPosition();
  mountRotation_ = object().localRotation();
}

}  // namespace md
