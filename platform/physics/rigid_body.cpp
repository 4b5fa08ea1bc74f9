#include "platform/physics/rigid_body.h"

#include "platform/core/world.h"
#include "platform/physics/physics_world.h"

namespace md {

void RigidBody::describe(TypeBuilder<RigidBody>& t) {
  t.field("mass", &RigidBody::mass);
  t.field("velocity", &RigidBody::velocity_);
  t.field("useGravity", &RigidBody::useGravity_);
  t.field("isKinematic", &RigidBody::isKinematic);
  t.validate([](const RigidBody& b) -> std::string {
    if (!(b.mass >= 0)) return "field 'mass' must not be negative";
    return {};
  });
}

void RigidBody::onEnable() {
  if (physicsId_) return;
  if (auto* p = PhysicsWorld::in(world())) p->addBody(*this);
}

void RigidBody::onDisable() {
  if (physics_) physics_->removeBody(*this);
}

}  // namespace md
