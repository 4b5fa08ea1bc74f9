/*
 * Puts the physics types into the registry, each under a string equal to its class name;
 * registerPlatformTypes calls it, through a declaration of its own rather than a header, so a
 * change of signature must be made in both places.
 */
#include "platform/core/registry.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics_layers.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/sphere_collider.h"
#include "platform/physics/triangle_mesh_collider.h"

namespace md {

void registerPhysicsTypes(TypeRegistry& registry) {
  registry.add<RigidBody>("RigidBody");
  registry.add<BoxCollider>("BoxCollider");
  registry.add<SphereCollider>("SphereCollider");
  registry.add<CapsuleCollider>("CapsuleCollider");
  registry.add<MeshCollider>("MeshCollider");
  registry.add<TriangleMeshCollider>("TriangleMeshCollider");
  registry.add<PhysicsLayers>("PhysicsLayers");
}

}  // namespace md
