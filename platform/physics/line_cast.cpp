// Line casts: the nearest collider on a segment, filtered by layer.
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "platform/physics/bullet_math.h"
#include "platform/physics/physics_impl.h"

namespace md {

namespace {

// A hit this near the start of a line is where the line began inside the solid.
constexpr btScalar kInsideFraction = 1e-6f;

struct CastCollector : btCollisionWorld::RayResultCallback {
  CastCollector(const PhysicsWorld::Impl& impl, uint32_t mask, const PhysicsWorld::CastFilter& filter)
      : impl_(impl), mask_(mask), skip_(filter.skip), frontFacesOnly_(filter.frontFacesOnly) {
    // Bullet's default ray test against a convex shape is off by centimetres on a large box.
    m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    if (filter.frontFacesOnly) m_flags |= btTriangleRaycastCallback::kF_FilterBackfaces;
  }

  // Bullet's own group filter is bypassed; layers are judged per collider in addSingleResult, as
  // one body may carry several.
  bool needsCollision(btBroadphaseProxy*) const override { return true; }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderEntry* e = impl_.entryOf(r.m_collisionObject, child);
    if (!e) return m_closestHitFraction;
    const int32_t layer = e->collider->layer;
    if (layer < 0 || layer > 31 || !((mask_ >> layer) & 1u)) return m_closestHitFraction;
    if (skip_ && skip_(*e->collider, e->trigger)) return m_closestHitFraction;
    // A solid the line starts inside is met at once, from within: seen from behind.
    if (frontFacesOnly_ && r.m_hitFraction <= kInsideFraction) return m_closestHitFraction;
    if (r.m_hitFraction >= m_closestHitFraction && hit) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    hit = e;
    normal = normalInWorldSpace ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return m_closestHitFraction;
  }

  const PhysicsWorld::Impl& impl_;
  uint32_t mask_;
  const std::function<bool(const Collider&, bool)>& skip_;
  bool frontFacesOnly_;
  ColliderEntry* hit = nullptr;
  btVector3 normal{0, 1, 0};
};

}  // namespace

std::optional<RaycastHit> PhysicsWorld::lineCast(const Vec3& from, const Vec3& to, uint32_t layerMask) const {
  return lineCast(from, to, layerMask, CastFilter());
}

std::optional<RaycastHit> PhysicsWorld::lineCast(const Vec3& from, const Vec3& to, uint32_t layerMask,
                                                 const CastFilter& filter) const {
  // A segment without length has no direction to cast along.
  if (from == to) return std::nullopt;
  // Bullet is brought up to date with the objects first, so a cast sees what game code just moved.
  impl_->sync();
  CastCollector cast(*impl_, layerMask, filter);
  impl_->dynamics->rayTest(toBt(from), toBt(to), cast);
  if (!cast.hit) return std::nullopt;
  RaycastHit hit;
  // From x = 2 to x = 10, a fraction of 0.25 gives x = 4.
  hit.point = from + (to - from) * static_cast<float>(cast.m_closestHitFraction);
  // A near-zero normal cannot be normalized, so it is reported as zero.
  hit.normal = cast.normal.fuzzyZero() ? Vec3(0, 0, 0) : fromBt(cast.normal.normalized());
  hit.collider = cast.hit->collider;
  hit.isTrigger = cast.hit->trigger;
  return hit;
}

}  // namespace md
