// Ray casts for the vehicle controller: the nearest solid surface on a segment, seen past
// the casting vehicle's own bodies (its wheel rays start inside its chassis; a pick-up's bed
// is a body of its own) and past triggers. Vehicle internals: these talk to Bullet directly.
#pragma once

#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <vector>

#include "platform/vehicle/own_bodies.h"

namespace md {

/// What a vehicle ray met.
struct VehicleRayHit {
  btVector3 point{0, 0, 0};
  btVector3 normal{0, 1, 0};  ///< unit surface normal, facing the ray's start
  btScalar fraction = 1;      ///< 0 at the start of the segment, 1 at its end
  const btCollisionObject* object = nullptr;
};


/// The nearest solid on the segment that is not one of `skip` (with `standingOnly`, that is
/// standing scenery too: no body that moves); false when there is none.
bool castVehicleRay(const btCollisionWorld& world, const std::vector<const btCollisionObject*>& skip,
                    const btVector3& from, const btVector3& to, VehicleRayHit& hit, bool standingOnly = false);

/// The wheels' ray caster for btRaycastVehicle: sees past the vehicle's own bodies.
class VehicleRaycaster : public btVehicleRaycaster {
 public:
  /// Casts in `world`, past the bodies `own` last found.
  VehicleRaycaster(const btCollisionWorld& world, const OwnBodies& own) : world_(world), own_(own) {}
  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;

 private:
  const btCollisionWorld& world_;
  const OwnBodies& own_;
};

}  // namespace md
