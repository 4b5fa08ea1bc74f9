/*
 * Checks the fields shared by all colliders, finds the body a collider moves with, and passes
 * enabling, disabling and removal on to the world's physics.
 */
#include "platform/physics/collider.h"

#include "platform/core/object.h"
#include "platform/core/world_size.h"
#include "platform/core/world.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"

namespace md {

std::string Collider::checkCommon(const Collider& c) {
  if (c.layer < 0 || c.layer > 31) return "field 'layer' must be 0 to 31";
  if (!withinWorld(c.center)) return "field 'center': " + beyondWorld(c.center);
  return {};
}

RigidBody* Collider::attachedBody() const {
  // The search starts at the collider's own object, and a body that is not live is passed over in
  // favour of one higher up.
  for (const SceneObject* o = &object(); o; o = o->parent())
    for (const auto& c : o->components())
      if (auto* b = dynamic_cast<RigidBody*>(c.get()); b && b->isLive()) return b;
  return nullptr;
}

void Collider::onEnable() {
  if (physicsId_) return;
  if (auto* p = PhysicsWorld::in(world())) p->addCollider(*this);
}

void Collider::onDisable() {
  if (!physicsId_) return;
  if (auto* p = PhysicsWorld::in(world())) p->removeCollider(*this);
}

// Not guarded by physicsId_: a collider already switched off may still have partners waiting for
// their end reports.
void Collider::onRemove() {
  if (auto* p = PhysicsWorld::in(world())) p->colliderRemoved(*this);
}

}  // namespace md
