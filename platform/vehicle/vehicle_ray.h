// Ray casts for the vehicle controller: the nearest solid surface on a segment, seen past
// the casting vehicle's own bodies (its wheel rays start inside its chassis; a pick-up's bed
// is a body of its own) and past triggers. Vehicle internals: these talk to Bullet directly.
#pragma once

#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <vector>

namespace md {

class PhysicsWorld;
class SceneObject;

/// What a vehicle ray met.
struct VehicleRayHit {
  btVector3 point{0, 0, 0};
  btVector3 normal{0, 1, 0};  ///< unit surface normal, facing the ray's start
  btScalar fraction = 1;      ///< 0 at the start of the segment, 1 at its end
  const btCollisionObject* object = nullptr;
};

/// The Bullet bodies of the rigid bodies on `root` and below it (what a vehicle's rays skip).
std::vector<const btCollisionObject*> ownBodies(const PhysicsWorld& physics, const SceneObject& root);

/// The nearest solid on the segment that is not one of `skip`; false when there is none.
bool castVehicleRay(const btCollisionWorld& world, const std::vector<const btCollisionObject*>& skip,
                    const btVector3& from, const btVector3& to, VehicleRayHit& hit);

/// The wheels' ray caster for btRaycastVehicle: sees past the vehicle's own bodies.
class VehicleRaycaster : public btVehicleRaycaster {
 public:
  explicit VehicleRaycaster(const btCollisionWorld& world) : world_(world) {}
  /// The bodies to see past (the vehicle refreshes them every step).
  std::vector<const btCollisionObject*> skip;
  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;

 private:
  const btCollisionWorld& world_;
};

}  // namespace md
