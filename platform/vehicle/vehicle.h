// A drivable vehicle: Bullet's raycast vehicle on the object's rigid body. Its wheels are
// VehicleWheel components on child objects; each physics step it turns the driver's
// controls (throttle, brake or reverse, steering, handbrake) into engine, brake and
// steering on the wheels, lets the wheels' rays carry the body on whatever solid is below,
// and writes every wheel's pose back to its object. Whoever drives (VehicleInput for the
// player, VehicleAI for the computer) only sets the controls. See docs/vehicles.md.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"
#include "platform/physics/physics_world.h"

namespace md {

class RigidBody;
class VehicleWheel;

/// What a driver asks of a vehicle; held until the driver sets new controls.
struct DriveControls {
  float throttle = 0;      ///< 0..1: drive forward (brakes first while rolling backwards)
  float brake = 0;         ///< 0..1: brake while rolling forwards, then reverse
  float steer = 0;         ///< -1 full left .. +1 full right
  bool handbrake = false;  ///< lock the handbrake wheels
  bool operator==(const DriveControls&) const = default;
};

class Vehicle : public Component, public StepAction {
 public:
  /// Scene-file fields and their ranges are documented at registration (docs/components.md).
  static void describe(TypeBuilder<Vehicle>& t);

  Vehicle();
  ~Vehicle() override;

  /// Sets what the driver asks for (clamped to the documented ranges).
  void setControls(const DriveControls& controls);
  /// What the driver last asked for.
  const DriveControls& controls() const { return controls_; }
  /// Speed along the vehicle's forward axis, metres per second (negative: reversing).
  float forwardSpeed() const;
  /// The steering angle of the front wheels now, degrees (positive: right).
  float steerAngle() const { return steerAngle_; }
  /// The largest steering angle at the current speed, degrees.
  float steerLimit() const;
  /// The wheels in the order they were found (creation order), once the vehicle is built.
  std::vector<VehicleWheel*> wheels() const;
  /// Wheels whose ray touched the ground at the last step.
  int wheelsOnGround() const;
  /// The vehicle's rigid body (on its own object), or null.
  RigidBody* body() const;

  /// Puts the vehicle back on its wheels, standing still (a control in the scene; also key R
  /// through VehicleInput): where it is, heading kept, on the standing ground below; when it
  /// is falling, has no ground below or is off the road of the world's RoadPoints, at the
  /// nearest road point facing along the road; over a level's void, where its KillPlane
  /// would put it back. Never on or in another vehicle.
  void ResetUpright();

  /// Joins the physics steps (the Bullet vehicle is made at the first step with a body).
  void onEnable() override;
  /// Leaves the physics steps; the Bullet vehicle is dropped.
  void onDisable() override;
  /// One physics step: controls to wheels, Bullet's vehicle update, wheel poses written back.
  void stepAction(float dt) override;

  float engineForce = 6000;
  float topSpeed = 150;
  float reverseSpeed = 30;
  float brakeForce = 12000;
  float handbrakeForce = 8000;
  float handbrakeGrip = 0.5f;
  float maxSteerAngle = 35;
  float highSpeedSteerAngle = 8;
  float steerSpeed = 150;
  float drag = 0.4f;
  float rollingResistance = 200;
  float engineBraking = 1200;

 private:
  struct Rig;
  bool ensureRig();
  void applyControls(float dt);
  void gatherWheelRays();
  void writeWheelPoses();
  void capSpeeds();
  std::vector<Vec3> otherVehicles() const;

  std::unique_ptr<Rig> rig_;
  PhysicsWorld* physics_ = nullptr;
  DriveControls controls_;
  float steerAngle_ = 0;
};

}  // namespace md
