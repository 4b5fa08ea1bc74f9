// A rigid body: the physics world moves its object. Colliders on the object and on children
// without a body of their own make up its shape.
#pragma once

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"

namespace md {

class PhysicsWorld;

class RigidBody : public Component {
 public:
  /// Fields are documented at registration (docs/components.md).
  static void describe(TypeBuilder<RigidBody>& t);

  /// Current velocity (a kinematic body: how its object moved in the last step).
  Vec3 velocity() const { return velocity_; }
  /// Sets the velocity; the body takes it before the next physics step.
  void setVelocity(const Vec3& v);
  /// True while gravity pulls the body.
  bool useGravity() const { return useGravity_; }
  /// Switches gravity on or off from the next physics step.
  void setUseGravity(bool on);
  /// World position before the last physics step moved it (drawing between steps lerps
  /// from here to the object's position by Time::interpolation).
  const Vec3& previousPosition() const { return previousPosition_; }
  /// World rotation before the last physics step moved it.
  const Quat& previousRotation() const { return previousRotation_; }

  /// Joins the world's physics, if it has one; colliders below it start moving with it.
  void onEnable() final;
  /// Leaves the physics world; its colliders fall to the next body up, or stand still.
  void onDisable() final;

  float mass = 1;
  bool isKinematic = false;

 private:
  friend class PhysicsWorld;
  void changed();  // tells the physics that velocity or gravity changed
  Vec3 velocity_{0, 0, 0};
  Vec3 previousPosition_{0, 0, 0};
  Quat previousRotation_ = identity();
  bool useGravity_ = true;
  uint32_t physicsId_ = 0;  // handle + 1 in the world's physics; 0 while not registered
};

}  // namespace md
