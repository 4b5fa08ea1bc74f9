/*
 * Passes a body's state on to the physics world. Enabling and disabling add and remove the body,
 * and velocity or gravity writes, by setter or described field, go through changed(). All three
 * consult physicsId_, where 0 means not registered.
 */
#include "platform/physics/rigid_body.h"

#include "platform/core/world.h"
#include "platform/physics/physics_world.h"

namespace md {

void RigidBody::describe(TypeBuilder<RigidBody>& t) {
  t.about("Moves its object by physics; colliders on it and below it (without a body of their own) are its shape.");
  t.field("mass", &RigidBody::mass).doc("kilograms, not negative; 0 makes a body nothing moves; read when switched on");
  // Set through these (by scene data or scripts), the body takes them before the next step.
  auto velocity = [](RigidBody& b) -> Vec3& {
    // The notice goes out before the caller writes through the returned reference, so at that
    // moment the body still holds its old velocity.
    b.changed();
    return b.velocity_;
  };
  auto gravity = [](RigidBody& b) -> bool& {
    b.changed();
    return b.useGravity_;
  };
  t.field<Vec3>("velocity", velocity).doc("metres per second");
  t.field<bool>("useGravity", gravity).doc("falls under gravity");
  t.field("isKinematic", &RigidBody::isKinematic)
      .doc("follows its object, moved by game code, instead of being pushed; read when switched on");
  t.validate([](const RigidBody& b) -> std::string {
    // Negated so that NaN is refused too, since NaN >= 0 is false.
    if (!(b.mass >= 0)) return "field 'mass' must not be negative";
    return {};
  });
}

void RigidBody::setVelocity(const Vec3& v) {
  velocity_ = v;
  changed();
}

void RigidBody::setUseGravity(bool on) {
  useGravity_ = on;
  changed();
}

void RigidBody::changed() {
  if (!physicsId_) return;
  if (auto* p = PhysicsWorld::in(world())) p->bodyChanged(*this);
}

void RigidBody::onEnable() {
  // Keeps a second enable from adding the body twice.
  if (physicsId_) return;
  if (auto* p = PhysicsWorld::in(world())) p->addBody(*this);
}

void RigidBody::onDisable() {
  if (!physicsId_) return;
  if (auto* p = PhysicsWorld::in(world())) p->removeBody(*this);
}

}  // namespace md
