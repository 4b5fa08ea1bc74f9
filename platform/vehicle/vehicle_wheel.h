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
  /// Scene-file fields (ranges are checked when a scene loads):
  ///   "radius"                metres, 0.1 to 1.5                                 default 0.35
  ///   "suspensionRestLength"  metres of spring below the mount at rest, 0.05 to 1.5  default 0.3
  ///   "suspensionTravel"      metres the wheel may move up or down from rest,
  ///                           0.01 to 1, at most the rest length                   default 0.2
  ///   "suspensionStiffness"   spring force per metre per kilogram of the
  ///                           vehicle, 1 to 500                                   default 30
  ///   "suspensionDamping"     damper force per metre per second per kilogram,
  ///                           0 to 100                                            default 4
  ///   "friction"              grip: the largest tyre force as a multiple of the
  ///                           load on the wheel, 0.1 to 10                        default 1.5
  ///   "rollInfluence"         how much cornering forces roll the body, 0 to 1      default 0.1
  ///   "steer"                 turned by the steering                              default false
  ///   "drive"                 driven by the engine                                default false
  ///   "handbrake"             held by the handbrake                               default false
  static void describe(TypeBuilder<VehicleWheel>& t);

  /// The wheel's local position and rotation as built: where it is mounted (read at creation).
  void onCreate() override;
  /// Local position of the mount in the wheel's parent.
  const Vec3& mountPosition() const { return mountPosition_; }
  /// Local rotation of the wheel model in its parent as built.
  const Quat& mountRotation() const { return mountRotation_; }
  /// True while the ray of this wheel touches the ground (updated every physics step).
  bool onGround() const { return onGround_; }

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
};

}  // namespace md
