#include "platform/vehicle/vehicle_ray.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>


namespace md {

namespace {

struct NearestSolid : btCollisionWorld::ClosestRayResultCallback {
  NearestSolid(const btVector3& from, const btVector3& to, const std::vector<const btCollisionObject*>& skip,
               bool standingOnly)
      : ClosestRayResultCallback(from, to), skip_(skip), standingOnly_(standingOnly) {
    // Bullet's default ray test against a convex shape is off by centimetres on a large box
    // (a ground of a few hundred metres), which shakes a car standing on it; GJK is exact.
    m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  }

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (std::find(skip_.begin(), skip_.end(), proxy->m_clientObject) != skip_.end()) return false;
    if (standingOnly_ && !static_cast<const btCollisionObject*>(proxy->m_clientObject)->isStaticObject()) return false;
    return ClosestRayResultCallback::needsCollision(proxy);
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    // Triggers and other surfaces that push nothing are seen through.
    if (!r.m_collisionObject->hasContactResponse()) return m_closestHitFraction;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
  }

  const std::vector<const btCollisionObject*>& skip_;
  bool standingOnly_;
};

}  // namespace

bool castVehicleRay(const btCollisionWorld& world, const std::vector<const btCollisionObject*>& skip,
                    const btVector3& from, const btVector3& to, VehicleRayHit& hit, bool standingOnly) {
  if (from == to) return false;
  NearestSolid cast(from, to, skip, standingOnly);
  world.rayTest(from, to, cast);
  if (!cast.hasHit()) return false;
  hit.point = cast.m_hitPointWorld;
  hit.normal = cast.m_hitNormalWorld.fuzzyZero() ? btVector3(0, 1, 0) : cast.m_hitNormalWorld.normalized();
  hit.fraction = cast.m_closestHitFraction;
  hit.object = cast.m_collisionObject;
  return true;
}

void* VehicleRaycaster::castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) {
  VehicleRayHit hit;
  if (!castVehicleRay(world_, own_.bodies(), from, to, hit)) return nullptr;
  result.m_hitPointInWorld = hit.point;
  result.m_hitNormalInWorld = hit.normal;
  result.m_distFraction = hit.fraction;
  return const_cast<btCollisionObject*>(hit.object);
}

}  // namespace md
