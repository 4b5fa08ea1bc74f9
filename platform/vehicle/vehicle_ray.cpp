#include "platform/vehicle/vehicle_ray.h"

#include <LinearMath/btAabbUtil2.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>

#include "platform/physics/physics_world.h"


namespace md {

namespace {

// Bullet's default ray test against a convex shape is off by centimetres on a large box (a
// ground of a few hundred metres), which shakes a car standing on it; GJK is exact there.
// On smaller convex shapes the default test's error is far below a millimetre, and on a
// triangle mesh the test is exact whatever the flag, so those take the cheaper default.
constexpr btScalar kExactCastSize = 24;  // metres along a side from which GJK is used

// A compound (a body's solids, a cell of scenery) as large as that may hold a large box.
bool needsExactCast(const btCollisionObject& o) {
  const btCollisionShape* shape = o.getCollisionShape();
  if (!shape || !(shape->isConvex() || shape->isCompound())) return false;
  btVector3 lo, hi;
  shape->getAabb(btTransform::getIdentity(), lo, hi);
  const btVector3 extent = hi - lo;
  return extent[extent.maxAxis()] >= kExactCastSize;
}

}  // namespace

bool rayEntersBox(const btTransform& pose, const btVector3& half, const btVector3& from, const btVector3& to,
                  btScalar& fraction, btVector3& normal) {
  // Slabs in the box's own frame: the segment enters the box where it has crossed the last
  // of the three pairs of faces it enters, if it has not yet left any of them there.
  const btVector3 a = pose.invXform(from);
  const btVector3 d = pose.invXform(to) - a;
  btScalar enter = -BT_LARGE_FLOAT, leave = BT_LARGE_FLOAT;
  int axis = -1;
  for (int i = 0; i < 3; ++i) {
    if (btFabs(d[i]) < SIMD_EPSILON) {
      if (btFabs(a[i]) > half[i]) return false;  // runs beside the slab, outside it
      continue;
    }
    const btScalar inv = btScalar(1) / d[i];
    btScalar t0 = (-half[i] - a[i]) * inv, t1 = (half[i] - a[i]) * inv;
    if (t0 > t1) std::swap(t0, t1);
    if (t0 > enter) {
      enter = t0;
      axis = i;
    }
    leave = std::min(leave, t1);
  }
  // A segment that starts inside meets nothing: a wheel ray starting inside a neighbour looks
  // on through it to what lies below.
  if (axis < 0 || enter < 0 || enter > 1 || enter > leave) return false;
  btVector3 local(0, 0, 0);
  local[axis] = d[axis] > 0 ? btScalar(-1) : btScalar(1);
  fraction = enter;
  normal = pose.getBasis() * local;
  return true;
}

namespace {

// One child of a compound, tested on behalf of the whole cast: its hits carry the child's
// index, as Bullet's own compound test gives them.
struct ChildHits : btCollisionWorld::RayResultCallback {
  ChildHits(int child, btCollisionWorld::RayResultCallback& whole) : child_(child), whole_(whole) {
    m_closestHitFraction = whole.m_closestHitFraction;
    m_flags = whole.m_flags;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    btCollisionWorld::LocalShapeInfo info;
    info.m_shapePart = -1;
    info.m_triangleIndex = child_;
    if (!r.m_localShapeInfo) r.m_localShapeInfo = &info;
    const btScalar result = whole_.addSingleResult(r, normalInWorldSpace);
    m_closestHitFraction = whole_.m_closestHitFraction;
    return result;
  }
  int child_;
  btCollisionWorld::RayResultCallback& whole_;
};

struct NearestSolid : btCollisionWorld::ClosestRayResultCallback {
  NearestSolid(const PhysicsWorld& physics, const btVector3& from, const btVector3& to,
               const std::vector<const btCollisionObject*>& skip, uint32_t layers, RayMeets meets)
      : ClosestRayResultCallback(from, to), physics_(physics), skip_(skip), layers_(layers), meets_(meets) {}

  // Everything that can be refused is refused here, before any exact test runs; what is
  // not refused is tested here too (Bullet is told to pass it by).
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (refuses(*o)) return false;
    test(*o);
    return false;
  }

  bool refuses(const btCollisionObject& o) const {
    // Triggers and other surfaces that push nothing are seen through.
    if (!o.hasContactResponse()) return true;
    if (std::find(skip_.begin(), skip_.end(), &o) != skip_.end()) return true;
    if (meets_ == RayMeets::Standing && !o.isStaticObject()) return true;
    if (meets_ == RayMeets::Unpushed && !o.isStaticOrKinematicObject()) return true;
    // None of its colliders is on a layer the vehicle meets.
    if (layers_ != PhysicsWorld::kAllLayers && !(physics_.layersOn(o) & layers_)) return true;
    // Bullet's own filter: the collision groups and masks.
    const btBroadphaseProxy* proxy = o.getBroadphaseHandle();
    return !proxy || !(proxy->m_collisionFilterGroup & m_collisionFilterMask) ||
           !(m_collisionFilterGroup & proxy->m_collisionFilterMask);
  }

  void test(const btCollisionObject& o) const {
    // Nothing met beyond the nearest hit so far can replace it: an object whose bounds the
    // ray enters only past it (in a crowd of cars, most of them) is not tested.
    btVector3 lo, hi, normal;
    o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
    btScalar enter = m_closestHitFraction;
    if (!btRayAabb(m_rayFromWorld, m_rayToWorld, lo, hi, enter, normal)) return;
    // The test Bullet runs on what is not a box reads the flags: exact where the error
    // shows, cheap elsewhere. (Bullet asks through a const callback; the flags are this
    // cast's own, set per object.)
    unsigned int& flags = const_cast<NearestSolid*>(this)->m_flags;
    constexpr auto kGjk = static_cast<unsigned int>(btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest);
    flags = needsExactCast(o) ? (flags | kGjk) : (flags & ~kGjk);
    const btCollisionShape* shape = o.getCollisionShape();
    if (shape->isCompound()) {
      // Bullet would test every child of a body in full; here only those whose bounds the
      // ray enters before the nearest hit, and boxes by the exact test below.
      testChildren(o, *static_cast<const btCompoundShape*>(shape));
      return;
    }
    testChild(o, shape, o.getWorldTransform(), -1);
  }

  void testChildren(const btCollisionObject& o, const btCompoundShape& compound) const {
    if (const btDbvt* tree = compound.getDynamicAabbTree(); tree && tree->m_root) {
      // A cell of scenery: its tree of children, walked in the cell's own frame.
      struct Leaves : btDbvt::ICollide {
        const NearestSolid& cast;
        const btCollisionObject& object;
        const btCompoundShape& shapes;
        Leaves(const NearestSolid& c, const btCollisionObject& o, const btCompoundShape& s) : cast(c), object(o), shapes(s) {}
        void Process(const btDbvtNode* leaf) override {
          const int i = leaf->dataAsInt;
          cast.testChild(object, shapes.getChildShape(i), object.getWorldTransform() * shapes.getChildTransform(i), i);
        }
      } leaves(*this, o, compound);
      const btTransform& pose = o.getWorldTransform();
      btDbvt::rayTest(tree->m_root, pose.invXform(m_rayFromWorld), pose.invXform(m_rayToWorld), leaves);
      return;
    }
    for (int i = 0; i < compound.getNumChildShapes(); ++i)
      testChild(o, compound.getChildShape(i), o.getWorldTransform() * compound.getChildTransform(i), i);
  }

  // One solid of `o` at `pose` (`child`: its index in the compound, -1: the whole shape).
  void testChild(const btCollisionObject& o, const btCollisionShape* shape, const btTransform& pose, int child) const {
    auto& self = *const_cast<NearestSolid*>(this);
    btVector3 lo, hi, normal;
    shape->getAabb(pose, lo, hi);
    btScalar enter = m_closestHitFraction;
    if (!btRayAabb(m_rayFromWorld, m_rayToWorld, lo, hi, enter, normal)) return;
    btCollisionWorld::LocalShapeInfo info;
    info.m_shapePart = -1;
    info.m_triangleIndex = child;
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
      // The exact test: cheaper than Bullet's convex cast, and it never misses a large box by
      // the centimetres that shook a parked car.
      btScalar fraction = 1;
      const btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
      if (!rayEntersBox(pose, half, m_rayFromWorld, m_rayToWorld, fraction, normal) || fraction >= m_closestHitFraction)
        return;
      btCollisionWorld::LocalRayResult r(&o, child >= 0 ? &info : nullptr, normal, fraction);
      self.addSingleResult(r, true);
      return;
    }
    btTransform from = btTransform::getIdentity(), to = btTransform::getIdentity();
    from.setOrigin(m_rayFromWorld);
    to.setOrigin(m_rayToWorld);
    const btCollisionObjectWrapper wrap(nullptr, shape, &o, pose, -1, child);
    if (child < 0) {
      btCollisionWorld::rayTestSingleInternal(from, to, &wrap, self);
      return;
    }
    ChildHits hits(child, self);
    btCollisionWorld::rayTestSingleInternal(from, to, &wrap, hits);
  }

  // A body or a cell may hold colliders of several layers: each one met is judged alone.
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    if (layers_ != PhysicsWorld::kAllLayers) {
      const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      const int layer = physics_.layerAt(*r.m_collisionObject, child);
      if (layer >= 0 && !((layers_ >> layer) & 1u)) return m_closestHitFraction;
    }
    return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
  }

  const PhysicsWorld& physics_;
  const std::vector<const btCollisionObject*>& skip_;
  uint32_t layers_;
  RayMeets meets_;
};

bool readHit(const NearestSolid& cast, VehicleRayHit& hit) {
  if (!cast.hasHit()) return false;
  hit.point = cast.m_hitPointWorld;
  hit.normal = cast.m_hitNormalWorld.fuzzyZero() ? btVector3(0, 1, 0) : cast.m_hitNormalWorld.normalized();
  hit.fraction = cast.m_closestHitFraction;
  hit.object = cast.m_collisionObject;
  return true;
}

}  // namespace

bool castVehicleRay(const PhysicsWorld& physics, const std::vector<const btCollisionObject*>& skip, uint32_t layers,
                    const btVector3& from, const btVector3& to, VehicleRayHit& hit, RayMeets meets) {
  if (from == to || layers == 0) return false;
  NearestSolid cast(physics, from, to, skip, layers, meets);
  physics.bulletWorld().rayTest(from, to, cast);
  return readHit(cast, hit);
}

void VehicleRaycaster::gather(const btVector3& lo, const btVector3& hi) {
  lo_ = lo;
  hi_ = hi;
  candidates_.clear();
  gathered_ = true;
  struct Collect : btBroadphaseAabbCallback {
    std::vector<const btCollisionObject*>& out;
    explicit Collect(std::vector<const btCollisionObject*>& o) : out(o) {}
    bool process(const btBroadphaseProxy* proxy) override {
      const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      if (o->hasContactResponse()) out.push_back(o);
      return true;
    }
  } collect(candidates_);
  // Bullet's query only reads the broadphase, through a callable it will not take as const.
  const_cast<btBroadphaseInterface*>(physics_.bulletWorld().getBroadphase())->aabbTest(lo, hi, collect);
}

void* VehicleRaycaster::castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) {
  VehicleRayHit hit;
  const bool within = gathered_ && lo_.x() <= std::min(from.x(), to.x()) &&
                      lo_.y() <= std::min(from.y(), to.y()) && lo_.z() <= std::min(from.z(), to.z()) &&
                      hi_.x() >= std::max(from.x(), to.x()) && hi_.y() >= std::max(from.y(), to.y()) &&
                      hi_.z() >= std::max(from.z(), to.z());
  bool met = false;
  if (!within) {
    met = castVehicleRay(physics_, own_.bodies(), own_.layers(), from, to, hit);
  } else if (from != to && own_.layers() != 0) {
    NearestSolid cast(physics_, from, to, own_.bodies(), own_.layers(), RayMeets::Everything);
    for (const btCollisionObject* o : candidates_)
      if (!cast.refuses(*o)) cast.test(*o);
    met = readHit(cast, hit);
  }
  if (!met) return nullptr;
  result.m_hitPointInWorld = hit.point;
  result.m_hitNormalInWorld = hit.normal;
  result.m_distFraction = hit.fraction;
  return const_cast<btCollisionObject*>(hit.object);
}

}  // namespace md
