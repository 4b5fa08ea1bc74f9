/*
 * Registers a wheel's tunable fields with the ranges they must keep and records the pose the wheel
 * was built with. No simulation happens here: the Vehicle class, a friend, can reach the private
 * state that the header's getters expose.
 */
#include "platform/vehicle/vehicle_wheel.h"

#include "platform/core/object.h"

namespace md {

void VehicleWheel::describe(TypeBuilder<VehicleWheel>& t) {
  t.about("A wheel of the Vehicle above it: mounted where its object stands when built; its pose follows the "
          "suspension, steering and rolling every physics step.");
  t.field("radius", &VehicleWheel::radius).doc("metres").range(0.1, 1.5);
  t.field("suspensionRestLength", &VehicleWheel::suspensionRestLength)
      .doc("metres of spring below the mount at rest").range(0.05, 1.5);
  t.field("suspensionTravel", &VehicleWheel::suspensionTravel)
      .doc("metres the wheel may move up or down from rest, at most the rest length").range(0.01, 1);
  t.field("suspensionStiffness", &VehicleWheel::suspensionStiffness)
      .doc("spring force per metre of compression per kilogram of the vehicle").range(1, 500);
  t.field("suspensionDamping", &VehicleWheel::suspensionDamping)
      .doc("damper force per metre per second per kilogram of the vehicle").range(0, 100);
  t.field("friction", &VehicleWheel::friction)
      .doc("grip: the largest tyre force as a multiple of the wheel's load")
      .range(0.1, 10);
  t.field("rollInfluence", &VehicleWheel::rollInfluence)
      .doc("how much cornering forces roll the body (0: not at all)")
      .range(0, 1);
  t.field("steer", &VehicleWheel::steer).doc("turned by the steering (the other way when behind the centre)");
  t.field("drive", &VehicleWheel::drive).doc("driven by the engine");
  t.field("handbrake", &VehicleWheel::handbrake).doc("held by the handbrake");
  // Ranges bound one field at a time, so the relation between two of them is checked here. A
  // travel of 0.5 with a rest length of 0.3 passes both ranges yet is refused; equal values are
  // accepted.
  t.validate([](const VehicleWheel& w) -> std::string {
    // The ranges are checked before this (TypeBuilder::range).
    if (w.suspensionTravel > w.suspensionRestLength)
      return "field 'suspensionTravel' must not exceed field 'suspensionRestLength'";
    return {};
  });
}

// Copies the local pose before physics steps start overwriting it. Read later, it would already
// include suspension travel, steering and rolling, and the mount would drift.
void VehicleWheel::onCreate() {
  mountPosition_ = object().localPosition();
  mountRotation_ = object().localRotation();
}

}  // namespace md
