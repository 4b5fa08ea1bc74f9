#include "platform/vehicle/own_bodies.h"

#include <btBulletDynamicsCommon.h>

#include "platform/core/object.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"

namespace md {

namespace {

void collectBodies(const PhysicsWorld& physics, const SceneObject& o, std::vector<const btCollisionObject*>& out) {
  for (const auto& c : o.components())
    if (const auto* b = dynamic_cast<const RigidBody*>(c.get()))
      if (const btRigidBody* rb = physics.bulletBody(*b)) out.push_back(rb);
  for (const SceneObject* child : o.children()) collectBodies(physics, *child, out);
}

}  // namespace

const std::vector<const btCollisionObject*>& OwnBodies::of(const PhysicsWorld& physics, const SceneObject& root,
                                                          bool now) {
  // A tenth of a second between searches: a walk of the hierarchy every step would cost a
  // vehicle a fifth of its step.
  constexpr int kRefreshSteps = 5;
  if (now || age_ < 0 || ++age_ >= kRefreshSteps) {
    age_ = 0;
    bodies_.clear();
    collectBodies(physics, root, bodies_);
    layer_ = -1;
    for (const auto& c : root.components())
      if (const auto* collider = dynamic_cast<const Collider*>(c.get()); collider && !collider->isTrigger && c->isLive()) {
        layer_ = collider->layer;
        break;
      }
  }
  // The table may change at any step.
  layers_ = layer_ < 0 ? PhysicsWorld::kAllLayers : physics.layerMask(layer_);
  return bodies_;
}

}  // namespace md
