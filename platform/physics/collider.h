// Collision shapes. A collider on an object without a rigid body of its own belongs to the
// nearest rigid body above it; with none it is static scenery.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"

class btCollisionShape;

namespace md {

class RigidBody;
class PhysicsWorld;

/// One contact point of a collision: where, and the surface normal there.
struct ContactPoint {
  Vec3 point{0, 0, 0};   ///< world point midway between the two touching surfaces
  Vec3 normal{0, 1, 0};  ///< unit normal pointing from the other side towards the side receiving the report
};

/// What a solid contact reports when it begins. Each side receives its own copy: `other` is
/// the collider on the far side, `relativeVelocity` is the other side's velocity minus the
/// receiving side's (a static side counts as still), and every contact normal points towards
/// the receiving side, so a ball dropped on the floor hears normal (0, 1, 0).
struct Collision {
  Collider* other = nullptr;        ///< the collider touched
  Vec3 relativeVelocity{0, 0, 0};   ///< velocity of the other side relative to this one
  std::vector<ContactPoint> contacts;
};

class Collider : public Component {
 public:
  Collider() = default;

  /// The fields every collider has (documented here, at registration); they and the shape
  /// are read when the collider is switched on.
  template <class T>
  static void describeCommon(TypeBuilder<T>& t) {
    t.template field<bool>("isTrigger", [](T& c) -> bool& { return c.isTrigger; })
        .doc("reports contacts (begin, stay, end) but does not push");
    t.template field<int32_t>("layer", [](T& c) -> int32_t& { return c.layer; })
        .doc("physics layer, 0 to 31: which colliders it meets (PhysicsLayers) and which line casts see it");
    t.template field<Vec3>("center", [](T& c) -> Vec3& { return c.center; })
        .doc("offset of the shape from the object, in the object's axes, metres");
  }
  /// The problem with the common fields, or empty when they are sound.
  static std::string checkCommon(const Collider& c);

  /// The rigid body this collider moves with (its own object's or the nearest above), or null.
  RigidBody* attachedBody() const;

  /// Joins the world's physics, if it has one.
  void onEnable() final;
  /// Leaves the physics world, ending its contacts.
  void onDisable() final;
  /// Tells partners the ends still owed since it was switched off, before its memory goes.
  void onRemove() final;

  bool isTrigger = false;
  int32_t layer = 0;
  Vec3 center{0, 0, 0};

 protected:
  /// A new Bullet shape of this collider's size, centred on its own origin.
  virtual std::unique_ptr<btCollisionShape> makeShape() const = 0;

 private:
  friend class PhysicsWorld;
  uint32_t physicsId_ = 0;  // handle + 1 in the world's physics; 0 while not registered
};

}  // namespace md
