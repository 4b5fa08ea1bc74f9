// One wheel of a Vehicle: a child object whose position when the vehicle is built is where
// its suspension is mounted. The vehicle casts a ray down from there every physics step and
// writes the wheel's pose back (suspension travel, steering, rolling), so a model drawn on
// the wheel object turns and steers.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"

namespace md {

class VehicleWheel : public Component {
 public:
  /// Scene-file fields and their ranges are documented at registration (docs/components.md).
  static void describe(TypeBuilder<VehicleWheel>& t);

  /// The wheel's local position and rotation as built: where it is mounted (read at creation).
  void onCreate() override;
  /// Local position of the mount in the wheel's parent.
  const Vec3& mountPosition() const { return mountPosition_; }
  /// Local rotation of the wheel model in its parent as built.
  const Quat& mountRotation() const { return mountRotation_; }
  /// True while the ray of this wheel touches the ground (updated every physics step).
  bool onGround() const { return onGround_; }
  /// The engine force the last physics step put on this wheel, newtons (negative: reverse).
  float engineForce() const { return engineForce_; }

  float radius = 0.35f;
  float suspensionRestLength = 0.3f;
  float suspensionTravel = 0.2f;
  float suspensionStiffness = 30;
  float suspensionDamping = 4;
  float friction = 1.5f;
  float rollInfluence = 0.1f;
  bool steer = false;
  bool drive = false;
  bool handbrake = false;

 private:
  friend class Vehicle;
  Vec3 mountPosition_{0, 0, 0};
  Quat mountRotation_ = identity();
  bool onGround_ = false;
  float engineForce_ = 0;
};

}  // namespace md
