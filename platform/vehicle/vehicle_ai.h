// Automatic driving: drives the Vehicle on its own object through the same controls a
// player uses. Given a target it pursues it, steering for where the target will be; with a
// path (an object whose children, in order, are waypoints) and no target it drives the
// path; with both, the waypoints become a graph it routes along whenever a wall hides the
// target. It slows for corners, steers around walls it sees ahead, and when it has been
// stuck for a while it backs off and tries again. Switched off in a scene until a game rule
// switches it on. The driving style is described in docs/vehicles.md.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/registry.h"
#include "platform/physics/physics_world.h"
#include "platform/vehicle/own_bodies.h"

class btCollisionObject;

namespace md {

class Vehicle;

class VehicleAI : public Component, public StepAction {
 public:
  /// What the driver is doing at the moment.
  enum class Mode { Idle, Pursue, Route, FollowPath, BackOff };

  /// Scene-file fields and their ranges are documented at registration (docs/components.md).
  static void describe(TypeBuilder<VehicleAI>& t);

  /// Joins the physics steps and starts from the path's first waypoint.
  void onEnable() override;
  /// Leaves the physics steps and lets go of the controls.
  void onDisable() override;
  /// One physics step of driving.
  void stepAction(float dt) override;

  /// What it is doing now.
  Mode mode() const { return mode_; }
  /// The waypoint it drives to next when following the path (index among the children).
  int waypoint() const { return waypoint_; }

  ObjectRef target;
  std::string targetTag;
  ObjectRef path;
  bool loop = true;
  float cruiseSpeed = 80;
  float cornerSpeed = 30;
  float brakeDecel = 6;
  float waypointRadius = 6;
  float predictTime = 1.5f;
  float stuckTime = 2;
  float backOffTime = 1.5f;
  float giveUpDistance = 0;

 private:
  struct Aim {
    Vec3 point{0, 0, 0};
    float arriveSpeed = 0;    // m/s it may still have on reaching the point
    float arriveDistance = 0; // metres to where that speed applies
    bool holding = false;     // up against a target that stands: keeps it, not stuck
    bool queued = false;      // the stop planned is behind another pursuer
  };
  SceneObject* currentTarget();
  std::vector<SceneObject*> waypoints() const;
  bool clearLine(const Vec3& from, const Vec3& to, const btCollisionObject* allowed) const;
  bool pursue(SceneObject& tgt, Aim& aim);
  void queueBehind(const SceneObject& tgt, Aim& aim);
  SceneObject* pursuerAhead(const SceneObject& tgt) const;
  bool followPath(Aim& aim);
  bool route(const Vec3& goal, const btCollisionObject* goalBody, Aim& aim);
  void castWhiskers(float reach, const btCollisionObject* allowed);
  bool whiskersStillHold(float reach) const;
  float avoidWalls(float& steer, float desired, const btCollisionObject* allowed, float targetDistance);

  PhysicsWorld* physics_ = nullptr;
  const TypeInfo* type_ = nullptr;  // this type, to find the other drivers
  // Queueing: the object pursued this step (its serial; 0: none), the pursuer of the same
  // target found ahead at the last look, and the steps until the next look.
  uint64_t pursuing_ = 0;
  ObjectRef ahead_;
  int queueWait_ = 0;
  OwnBodies own_;  // this car's own bodies, which its rays see past
  ObjectRef found_;  // the object found by targetTag
  Mode mode_ = Mode::Idle;
  int waypoint_ = 0;
  float stuck_ = 0;
  float backOff_ = 0;
  float backSteer_ = 0;
  int backSide_ = 1;
  // The waypoint graph: which waypoints see each other (worked out once, walls stand still).
  std::vector<std::vector<bool>> sees_;
  std::vector<int> route_;
  float routeAge_ = 0;
  // The wall whiskers' last reading (metres clear beyond the nose: left, ahead, right; the
  // length cast, from where, facing where, how many steps ago, -1: none) and the steps until
  // they are cast again; a car far from its target casts them less often.
  float whiskerClear_[3] = {0, 0, 0};
  float whiskerReach_ = 0;
  Vec3 whiskerPosition_{0, 0, 0};
  Vec3 whiskerHeading_{0, 0, 1};
  int whiskerAge_ = -1;
  int whiskerWait_ = 0;
};

}  // namespace md
