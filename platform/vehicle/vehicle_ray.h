// Ray casts for the vehicle controller: the nearest solid surface on a segment, seen past
// the casting vehicle's own bodies (its wheel rays start inside its chassis; a pick-up's bed
// is a body of its own), past triggers and past colliders on layers the vehicle does not
// meet. Vehicle internals: these talk to Bullet directly.
#pragma once

#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <cstdint>
#include <vector>

#include "platform/vehicle/own_bodies.h"

namespace md {

class PhysicsWorld;

/// What a vehicle ray met.
struct VehicleRayHit {
  btVector3 point{0, 0, 0};
  btVector3 normal{0, 1, 0};  ///< unit surface normal, facing the ray's start
  btScalar fraction = 1;      ///< 0 at the start of the segment, 1 at its end
  const btCollisionObject* object = nullptr;
};


/// Which solids a vehicle ray can meet.
enum class RayMeets {
  Everything,
  Unpushed,  ///< what a push does not move: standing scenery and kinematic bodies, not free bodies
  Standing,  ///< standing scenery only: no body that moves
};

/// The nearest solid on the segment that is not one of `skip`, whose layer bit is in `layers`
/// and that `meets` admits; false when there is none. Solids refused are refused before any
/// exact test, so a crowd of cars the ray passes through costs little.
bool castVehicleRay(const PhysicsWorld& physics, const std::vector<const btCollisionObject*>& skip, uint32_t layers,
                    const btVector3& from, const btVector3& to, VehicleRayHit& hit,
                    RayMeets meets = RayMeets::Everything);

/// Where the segment from `from` to `to` first enters the box of half extents `half` at
/// `pose`: the fraction along it and the face's outward normal; false when it misses the box,
/// ends before it or starts inside it.
bool rayEntersBox(const btTransform& pose, const btVector3& half, const btVector3& from, const btVector3& to,
                  btScalar& fraction, btVector3& normal);

/// The wheels' ray caster for btRaycastVehicle: sees past the vehicle's own bodies.
class VehicleRaycaster : public btVehicleRaycaster {
 public:
  /// Casts in `physics`, past the bodies `own` last found, on the layers it last found.
  VehicleRaycaster(const PhysicsWorld& physics, const OwnBodies& own) : physics_(physics), own_(own) {}
  /// Finds once what lies within the bounds `lo`..`hi` (the four wheel rays of a step), so
  /// that each ray wholly inside them tests only that instead of walking the world again.
  void gather(const btVector3& lo, const btVector3& hi);
  /// Forgets what was gathered: rays walk the world again.
  void release() { gathered_ = false; }
  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;

 private:
  const PhysicsWorld& physics_;
  const OwnBodies& own_;
  bool gathered_ = false;
  btVector3 lo_{0, 0, 0}, hi_{0, 0, 0};
  std::vector<const btCollisionObject*> candidates_;
};

}  // namespace md
