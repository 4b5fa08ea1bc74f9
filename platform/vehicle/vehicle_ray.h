// Ray casts for the vehicle controller: the nearest solid surface on a segment, seen past
// the casting vehicle's own body (its wheel rays start inside it) and past triggers.
// Vehicle internals: these talk to Bullet directly.
#pragma once

#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

namespace md {

/// What a vehicle ray met.
struct VehicleRayHit {
  btVector3 point{0, 0, 0};
  btVector3 normal{0, 1, 0};  ///< unit surface normal, facing the ray's start
  btScalar fraction = 1;      ///< 0 at the start of the segment, 1 at its end
  const btCollisionObject* object = nullptr;
};

/// The nearest solid on the segment that is not `skip`; false when there is none.
bool castVehicleRay(const btCollisionWorld& world, const btCollisionObject* skip, const btVector3& from,
                    const btVector3& to, VehicleRayHit& hit);

/// The wheels' ray caster for btRaycastVehicle: ignores the chassis it belongs to.
class VehicleRaycaster : public btVehicleRaycaster {
 public:
  VehicleRaycaster(const btCollisionWorld& world, const btCollisionObject* chassis) : world_(world), chassis_(chassis) {}
  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;

 private:
  const btCollisionWorld& world_;
  const btCollisionObject* chassis_;
};

}  // namespace md
