// Contact reports. Trigger contacts are found by testing each trigger's actual overlap after
// every step (Bullet's cached manifolds notice a separation several steps late); the sets of
// overlapping pairs of two steps are diffed into begins, stays and ends. Solid contacts come
// from the manifolds, refreshed at the stepped poses, and only their begins are reported.
#include <algorithm>
#include <map>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/physics_impl.h"

namespace md {

namespace {

// Solid surfaces this close count as touching, so a body resting on the ground does not
// begin a new contact whenever the solver lifts it by a hair.
constexpr btScalar kTouchSlop = 0.005f;

// Shown all the way up (and, while removals are being carried out, not among them).
bool shown(const SceneObject& o, bool excludeDoomed) {
  for (const SceneObject* p = &o; p; p = p->parent()) {
    if (!p->activeSelf()) return false;
    if (excludeDoomed && p->removalRequested()) return false;
  }
  return o.activeInHierarchy();
}

// Both colliders may report: at least one moves with a body, and not both with the same one.
bool mayTouch(const ColliderEntry& x, const ColliderEntry& y) {
  if (&x == &y) return false;
  if (!x.bodyId && !y.bodyId) return false;
  return x.bodyId != y.bodyId;
}

PairKey keyOf(uint64_t x, uint64_t y) { return x < y ? PairKey{x, y} : PairKey{y, x}; }

template <class F>
void tellObject(World& w, SceneObject& o, const char* hook, F&& fn) {
  // By index: a hook may add components to the object.
  for (std::size_t i = 0; i < o.components().size(); ++i) {
    Component* c = o.components()[i].get();
    if (!c->isLive()) continue;
    w.guarded(*c, hook, [&] { fn(*c); });
  }
}

struct OverlapCollector : btCollisionWorld::ContactResultCallback {
  OverlapCollector(const PhysicsWorld::Impl& impl, const btCollisionObject* self) : impl_(impl), self_(self) {}

  bool needsCollision(btBroadphaseProxy*) const override { return true; }

  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                           const btCollisionObjectWrapper* w1, int, int i1) override {
    if (cp.getDistance() >= 0) return 0;
    const bool firstIsSelf = w0->getCollisionObject() == self_;
    const btCollisionObjectWrapper* w = firstIsSelf ? w1 : w0;
    const btCollisionShape* shape = w->getCollisionShape();
    // Inside a compound the wrapper carries the child's own shape.
    auto* e = shape->isCompound() ? impl_.entryOf(w->getCollisionObject(), firstIsSelf ? i1 : i0)
                                  : static_cast<ColliderEntry*>(shape->getUserPointer());
    // Against a triangle mesh the wrapper carries the one triangle met; the mesh is the object's.
    if (!e && !w->getCollisionObject()->getCollisionShape()->isCompound())
      e = static_cast<ColliderEntry*>(w->getCollisionObject()->getCollisionShape()->getUserPointer());
    if (e) found.push_back(e);
    return 0;
  }

  const PhysicsWorld::Impl& impl_;
  const btCollisionObject* self_;
  std::vector<ColliderEntry*> found;
};

}  // namespace

ColliderEntry* PhysicsWorld::Impl::entryOf(const btCollisionObject* object, int childIndex) const {
  const btCollisionShape* shape = object->getCollisionShape();
  if (shape->isCompound()) {
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    if (childIndex < 0 || childIndex >= compound->getNumChildShapes()) return nullptr;
    shape = compound->getChildShape(childIndex);
  }
  return static_cast<ColliderEntry*>(shape->getUserPointer());
}

std::vector<PairKey> PhysicsWorld::Impl::findTriggerPairs() {
  std::vector<PairKey> pairs;
  for (auto& [id, e] : colliders) {
    if (!e->trigger || !e->own) continue;
    OverlapCollector overlaps(*this, e->own.get());
    dynamics->contactTest(e->own.get(), overlaps);
    for (ColliderEntry* other : overlaps.found)
      if (mayTouch(*e, *other)) pairs.push_back(keyOf(e->id, other->id));
  }
  std::sort(pairs.begin(), pairs.end());
  pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
  return pairs;
}

std::vector<SolidContact> PhysicsWorld::Impl::findSolidContacts() {
  std::map<PairKey, std::vector<ContactPoint>> found;
  const int manifolds = dispatcher->getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
    for (int j = 0; j < m->getNumContacts(); ++j) {
      const btManifoldPoint& p = m->getContactPoint(j);
      if (p.getDistance() > kTouchSlop) continue;
      ColliderEntry* e0 = entryOf(m->getBody0(), p.m_index0);
      ColliderEntry* e1 = entryOf(m->getBody1(), p.m_index1);
      if (!e0 || !e1 || e0->trigger || e1->trigger || !mayTouch(*e0, *e1)) continue;
      // Bullet's normal lies on body 1 and points towards body 0.
      ContactPoint cp{fromBt((p.m_positionWorldOnA + p.m_positionWorldOnB) * btScalar(0.5)),
                      fromBt(p.m_normalWorldOnB)};
      if (e1->id < e0->id) cp.normal = -cp.normal;
      found[keyOf(e0->id, e1->id)].push_back(cp);
    }
  }
  std::vector<SolidContact> out;
  out.reserve(found.size());
  for (auto& [key, points] : found) out.push_back({key, std::move(points)});
  return out;
}

namespace {

enum class Kind { Begin, Stay, End };

struct TriggerReport {
  Kind kind;
  PairKey key;
  int side;         // 0: told to key.a, 1: told to key.b
  Collider* other;  // valid for the whole step: nothing is freed while reports go out
  ObjectRef body;   // the receiver's rigid-body object, when on an ancestor
};

struct CollisionReport {
  uint64_t receiver;
  ObjectRef body;
  Collision collision;
};

}  // namespace

void PhysicsWorld::Impl::report(const std::vector<PairKey>& pairs, const std::vector<SolidContact>& solids) {
  auto colliderOf = [&](uint64_t id) { return colliders.at(id)->collider; };
  auto bodyObjectOf = [&](uint64_t id) {
    const ColliderEntry& e = *colliders.at(id);
    return e.bodyId ? ObjectRef(&bodies.at(e.bodyId)->body->object()) : ObjectRef();
  };
  auto velocityOf = [&](uint64_t id) {
    const ColliderEntry& e = *colliders.at(id);
    return e.bodyId ? bodies.at(e.bodyId)->reportVelocity : Vec3(0, 0, 0);
  };

  // Trigger contacts: the last step's set against this one's, both sorted.
  std::vector<TriggerReport> ends, begins, stays;
  std::vector<TriggerContact> next;
  next.reserve(pairs.size());
  auto prev = contacts.begin();
  auto now = pairs.begin();
  while (prev != contacts.end() || now != pairs.end()) {
    if (now == pairs.end() || (prev != contacts.end() && prev->key < *now)) {
      for (int s = 0; s < 2; ++s)
        if (prev->begun[s])
          ends.push_back({Kind::End, prev->key, s, colliderOf(s ? prev->key.a : prev->key.b), prev->bodyObject[s]});
      ++prev;
    } else if (prev == contacts.end() || *now < prev->key) {
      TriggerContact t;
      t.key = *now;
      t.bodyObject[0] = bodyObjectOf(now->a);
      t.bodyObject[1] = bodyObjectOf(now->b);
      for (int s = 0; s < 2; ++s)
        begins.push_back({Kind::Begin, t.key, s, colliderOf(s ? now->a : now->b), t.bodyObject[s]});
      next.push_back(std::move(t));
      ++now;
    } else {
      for (int s = 0; s < 2; ++s)
        if (prev->begun[s])
          stays.push_back({Kind::Stay, prev->key, s, colliderOf(s ? prev->key.a : prev->key.b), prev->bodyObject[s]});
      next.push_back(std::move(*prev));
      ++prev;
      ++now;
    }
  }
  contacts = std::move(next);

  // Solid contacts: only the ones that were not touching at the last step are told.
  std::vector<CollisionReport> collisions;
  std::vector<PairKey> nowTouching;
  nowTouching.reserve(solids.size());
  for (const SolidContact& sc : solids) {
    nowTouching.push_back(sc.key);
    if (std::binary_search(touching.begin(), touching.end(), sc.key)) continue;
    const Vec3 va = velocityOf(sc.key.a), vb = velocityOf(sc.key.b);
    CollisionReport toA{sc.key.a, bodyObjectOf(sc.key.a), Collision{colliderOf(sc.key.b), vb - va, sc.contacts}};
    CollisionReport toB{sc.key.b, bodyObjectOf(sc.key.b), Collision{colliderOf(sc.key.a), va - vb, sc.contacts}};
    for (ContactPoint& cp : toB.collision.contacts) cp.normal = -cp.normal;
    collisions.push_back(std::move(toA));
    collisions.push_back(std::move(toB));
  }
  touching = std::move(nowTouching);

  // Told in order: ends owed since the last step, ends, begins, stays, collisions. Before
  // each report the receiver is checked again, since any hook may hide or switch things off.
  auto receiver = [&](uint64_t id) -> Collider* {
    auto it = colliders.find(id);
    if (it == colliders.end()) return nullptr;
    Collider* c = it->second->collider;
    return c->isLive() && c->enabled() && shown(c->object(), false) ? c : nullptr;
  };
  auto tellSide = [&](Collider& c, const ObjectRef& body, const char* hook, auto&& fn) {
    tellObject(world, c.object(), hook, fn);
    SceneObject* b = body.get();
    if (b && b != &c.object() && shown(*b, false)) tellObject(world, *b, hook, fn);
  };

  std::vector<PendingEnd> owed;
  owed.swap(pendingEnds);
  deliverEnds(owed, false);
  for (const PendingEnd& p : owed)
    if (p.other) release(p.other);

  for (const TriggerReport& r : ends) {
    if (Collider* c = receiver(r.side ? r.key.b : r.key.a))
      tellSide(*c, r.body, "onTriggerExit", [&](Component& x) { x.onTriggerExit(*r.other); });
  }
  for (const TriggerReport& r : begins) {
    const uint64_t id = r.side ? r.key.b : r.key.a;
    Collider* c = receiver(id);
    if (!c) continue;  // gone quiet during this step's reports: never begun on this side
    auto it = std::lower_bound(contacts.begin(), contacts.end(), r.key,
                               [](const TriggerContact& t, const PairKey& k) { return t.key < k; });
    if (it != contacts.end() && it->key == r.key) {
      it->begun[r.side] = true;
    } else {
      // The partner left during these reports; this side still hears the begin, and its end
      // follows at the next step.
      pendingEnds.push_back({id, r.other, r.body});
      watch(r.other);
    }
    tellSide(*c, r.body, "onTriggerEnter", [&](Component& x) { x.onTriggerEnter(*r.other); });
  }
  for (const TriggerReport& r : stays) {
    if (Collider* c = receiver(r.side ? r.key.b : r.key.a))
      tellSide(*c, r.body, "onTriggerStay", [&](Component& x) { x.onTriggerStay(*r.other); });
  }
  for (const CollisionReport& r : collisions) {
    if (Collider* c = receiver(r.receiver))
      tellSide(*c, r.body, "onCollisionEnter", [&](Component& x) { x.onCollisionEnter(r.collision); });
  }
}

void PhysicsWorld::Impl::leave(ColliderEntry& e, bool removing) {
  Collider* leaver = e.collider;
  std::vector<PendingEnd> ends;
  for (const TriggerContact& t : contacts) {
    if (t.key.a != e.id && t.key.b != e.id) continue;
    const int partner = t.key.a == e.id ? 1 : 0;
    if (t.begun[partner]) ends.push_back({partner ? t.key.b : t.key.a, leaver, t.bodyObject[partner]});
  }
  std::erase_if(contacts, [&](const TriggerContact& t) { return t.key.a == e.id || t.key.b == e.id; });
  std::erase_if(touching, [&](const PairKey& k) { return k.a == e.id || k.b == e.id; });
  std::erase_if(pendingEnds, [&](const PendingEnd& p) { return p.receiver == e.id; });

  if (removing) {
    // Its memory goes before the next step: ends it is still owed as the partner go with it,
    // and the partners that stay hear them now.
    for (const PendingEnd& p : pendingEnds)
      if (p.other == leaver) ends.push_back(p);
    std::erase_if(pendingEnds, [&](const PendingEnd& p) { return p.other == leaver; });
    deliverEnds(ends, true);
  } else {
    // Hidden, switched off, or its scene going: told at the next step, or by onRemove when
    // the collider is removed first (then only partners that outlive it hear them).
    pendingEnds.insert(pendingEnds.end(), ends.begin(), ends.end());
  }
  release(leaver);
}

void PhysicsWorld::Impl::deliverEnds(const std::vector<PendingEnd>& ends, bool excludeDoomed) {
  for (const PendingEnd& p : ends) {
    if (!p.other) continue;
    auto it = colliders.find(p.receiver);
    if (it == colliders.end()) continue;
    Collider& c = *it->second->collider;
    if (!c.isLive() || !c.enabled() || !shown(c.object(), excludeDoomed)) continue;
    Collider& other = *p.other;
    auto fn = [&](Component& x) { x.onTriggerExit(other); };
    tellObject(world, c.object(), "onTriggerExit", fn);
    SceneObject* b = p.receiverBody.get();
    if (b && b != &c.object() && shown(*b, excludeDoomed)) tellObject(world, *b, "onTriggerExit", fn);
  }
}

void PhysicsWorld::Impl::watch(Collider* c) { c->physics_ = &owner; }

void PhysicsWorld::Impl::release(Collider* c) {
  // A collider that left keeps telling its destructor to us only while an end names it.
  if (c->physicsId_) return;
  for (const PendingEnd& p : pendingEnds)
    if (p.other == c) return;
  c->physics_ = nullptr;
}

}  // namespace md
