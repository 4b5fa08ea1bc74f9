/*
 * Answers line and point queries against still colliders with a private Bullet collision world
 * that is never stepped. add() fixes each shape at its pose of that moment, so an object moved
 * later is still probed where it stood. Both queries get back from a Bullet object to its collider
 * through the user pointer; colliders are not owned and must outlive the answers.
 */
#include "platform/physics/static_probe.h"

#include <btBulletCollisionCommon.h>

#include "platform/core/object.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/collider.h"

namespace md {

namespace {
// A point is held when a ball this small around it is pressed into the shape by more
// than its own size: touching a surface from outside does not count.
constexpr float kPointRadius = 0.01f;
// The centre offset lies in the object's axes: with the object at (10, 0, 0) turned 180 degrees
// about y, a center of (1, 0, 0) lands at (9, 0, 0).
btTransform poseOf(const Collider& c) {
  const SceneObject& o = c.object();
  return poseBt(o.position(), o.rotation()) * btTransform(btQuaternion::getIdentity(), toBt(c.center));
}
}  // namespace

Bounds worldBounds(const Collider& collider) {
  const std::unique_ptr<btCollisionShape> shape = collider.makeShape();
  btVector3 lo, hi;
  shape->getAabb(poseOf(collider), lo, hi);
  return {fromBt(lo), fromBt(hi)};
}

struct StaticProbe::Impl {
  struct Entry {
    const Collider* collider;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;
  };
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  // Declared after the three parts it points to, so it is built after them and destroyed before
  // them.
  btCollisionWorld world{&dispatcher, &broadphase, &config};
  std::vector<std::unique_ptr<Entry>> entries;

  ~Impl() {
    // entries is destroyed before world, whose destructor would otherwise walk pointers to freed
    // objects.
    for (auto& e : entries) world.removeCollisionObject(e->object.get());
  }
  static const Collider* colliderOf(const btCollisionObject* o) {
    return o ? static_cast<const Entry*>(o->getUserPointer())->collider : nullptr;
  }
};

StaticProbe::StaticProbe() : impl_(std::make_unique<Impl>()) {}
StaticProbe::~StaticProbe() = default;

void StaticProbe::add(const Collider& collider) {
  auto e = std::make_unique<Impl::Entry>();
  e->collider = &collider;
  e->shape = collider.makeShape();
  e->object = std::make_unique<btCollisionObject>();
  e->object->setCollisionShape(e->shape.get());
  e->object->setWorldTransform(poseOf(collider));
  // The entry lives on the heap, so this address holds when the vector grows.
  e->object->setUserPointer(e.get());
  impl_->world.addCollisionObject(e->object.get());
  impl_->entries.push_back(std::move(e));
}

int StaticProbe::size() const { return static_cast<int>(impl_->entries.size()); }

std::optional<ProbeHit> StaticProbe::cast(const Vec3& from, const Vec3& to) const {
  if (from == to) return std::nullopt;
  impl_->world.updateAabbs();
  btCollisionWorld::ClosestRayResultCallback nearest(toBt(from), toBt(to));
  impl_->world.rayTest(toBt(from), toBt(to), nearest);
  if (!nearest.hasHit()) return std::nullopt;
  return ProbeHit{fromBt(nearest.m_hitPointWorld), Impl::colliderOf(nearest.m_collisionObject)};
}

const Collider* StaticProbe::containing(const Vec3& point) const {
  impl_->world.updateAabbs();
  btSphereShape ball(kPointRadius);
  btCollisionObject probe;
  probe.setCollisionShape(&ball);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(point)));
  struct Deepest : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self = nullptr;
    const btCollisionObject* found = nullptr;
    btScalar addSingleResult(btManifoldPoint& p, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
      // Overlap gives a negative distance: a point on the surface gives about -0.01 and fails, one
      // 2 mm inside gives -0.012 and passes. The first passing contact is kept; depths are not
      // compared.
      if (p.getDistance() < -kPointRadius && !found)
        found = a->getCollisionObject() == self ? b->getCollisionObject() : a->getCollisionObject();
      return 0;
    }
  } deepest;
  deepest.self = &probe;
  impl_->world.contactTest(&probe, deepest);
  return Impl::colliderOf(deepest.found);
}

}  // namespace md
