// Contact reports. Triggers are paired with other colliders by Bullet's broadphase; each
// pair whose sides moved is tested exactly after the step (Bullet's cached manifolds notice
// a separation several steps late), and the sets of overlapping pairs of two steps are
// diffed into begins, stays and ends. Solid contacts come from the manifolds of the pass
// after the step; only their begins are reported, and pairs whose bodies sleep are carried
// over without being read.
#include <algorithm>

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
  if (x.body == kNone && y.body == kNone) return false;
  return x.body != y.body;
}

PairKey keyOf(const ColliderEntry& x, const ColliderEntry& y) {
  return x.order < y.order ? PairKey{x.order, y.order} : PairKey{y.order, x.order};
}

Side sideOf(const ColliderEntry& e) { return {e.handle, e.order}; }

uint64_t proxyPair(const btBroadphaseProxy* p0, const btBroadphaseProxy* p1) {
  auto a = static_cast<uint32_t>(p0->m_uniqueId), b = static_cast<uint32_t>(p1->m_uniqueId);
  if (a > b) std::swap(a, b);
  return uint64_t{a} << 32 | b;
}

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

  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                           const btCollisionObjectWrapper* w1, int, int i1) override {
    if (cp.getDistance() >= 0) return 0;
    const bool firstIsSelf = w0->getCollisionObject() == self_;
    const btCollisionObjectWrapper* w = firstIsSelf ? w1 : w0;
    const btCollisionShape* shape = w->getCollisionShape();
    // Inside a compound the wrapper carries the child's own shape.
    ColliderEntry* e = shape->isCompound() ? impl_.entryOf(w->getCollisionObject(), firstIsSelf ? i1 : i0)
                                           : impl_.entryOf(shape);
    // Against a triangle mesh the wrapper carries the one triangle met; the mesh is the object's.
    if (!e && !w->getCollisionObject()->getCollisionShape()->isCompound())
      e = impl_.entryOf(w->getCollisionObject()->getCollisionShape());
    if (e && std::find(found.begin(), found.end(), e) == found.end()) found.push_back(e);
    return 0;
  }

  const PhysicsWorld::Impl& impl_;
  const btCollisionObject* self_;
  std::vector<ColliderEntry*> found;
};

bool isBox(const ColliderEntry& e) { return e.shape->getShapeType() == BOX_SHAPE_PROXYTYPE; }

// Whether two boxes overlap, by their fifteen separating axes: exact where Bullet's box-box
// test, which prefers face axes, misses boxes crossing edge to edge by centimetres.
bool boxesOverlap(const btTransform& ta, const btVector3& ha, const btTransform& tb, const btVector3& hb) {
  // In a's frame: b's axes are the columns of r, the centres' offset is t. Each axis is
  // tested unnormalised (both sides scale alike), from these few products.
  const btMatrix3x3& ra = ta.getBasis();
  const btMatrix3x3& rb = tb.getBasis();
  btScalar r[3][3], abs[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      r[i][j] = ra.getColumn(i).dot(rb.getColumn(j));
      abs[i][j] = btFabs(r[i][j]);
    }
  const btVector3 d = tb.getOrigin() - ta.getOrigin();
  const btScalar t[3] = {ra.getColumn(0).dot(d), ra.getColumn(1).dot(d), ra.getColumn(2).dot(d)};
  for (int i = 0; i < 3; ++i)
    if (btFabs(t[i]) >= ha[i] + hb[0] * abs[i][0] + hb[1] * abs[i][1] + hb[2] * abs[i][2]) return false;
  for (int j = 0; j < 3; ++j)
    if (btFabs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) >=
        ha[0] * abs[0][j] + ha[1] * abs[1][j] + ha[2] * abs[2][j] + hb[j])
      return false;
  // a's axis i across b's axis j; (nearly) parallel edges leave it to the face axes.
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      if (1 - abs[i][j] * abs[i][j] < btScalar(1e-12)) continue;
      const btScalar reach = ha[i1] * abs[i2][j] + ha[i2] * abs[i1][j] + hb[j1] * abs[i][j2] + hb[j2] * abs[i][j1];
      if (btFabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) >= reach) return false;
    }
  }
  return true;
}

}  // namespace

void PhysicsWorld::Impl::exactBoxes(const ColliderEntry& trigger, const btCollisionObject* other,
                                    std::vector<ColliderEntry*>& found) const {
  const btTransform tt = trigger.own->getWorldTransform();
  const btVector3 th = static_cast<const btBoxShape*>(trigger.shape.get())->getHalfExtentsWithMargin();
  btVector3 tlo, thi;
  trigger.shape->getAabb(tt, tlo, thi);
  auto judge = [&](ColliderEntry* e, const btTransform& pose) {
    if (!e || !isBox(*e) || e == &trigger) return;
    btVector3 lo, hi;
    e->shape->getAabb(pose, lo, hi);
    const bool overlap = TestAabbAgainstAabb2(tlo, thi, lo, hi) &&
                         boxesOverlap(tt, th, pose, static_cast<const btBoxShape*>(e->shape.get())->getHalfExtentsWithMargin());
    auto at = std::find(found.begin(), found.end(), e);
    if (overlap && at == found.end()) found.push_back(e);
    if (!overlap && at != found.end()) found.erase(at);
  };
  const auto handle = static_cast<uint32_t>(other->getUserIndex2());
  switch (other->getUserIndex()) {
    case kTriggerObject:
    case kSolidObject:
      if (ColliderEntry* e = collider(handle)) judge(e, other->getWorldTransform());
      break;
    case kBodyObject:
      if (const BodyEntry* b = body(handle))
        for (uint32_t h : b->solids)
          if (ColliderEntry* e = collider(h)) judge(e, other->getWorldTransform() * e->pose);
      break;
    case kCellObject:
      if (handle < cells.size())
        for (uint32_t h : cells[handle].children)
          if (ColliderEntry* e = collider(h)) judge(e, e->pose);
      break;
    default: break;
  }
}

bool PhysicsWorld::Impl::allBoxes(const btCollisionObject* object) const {
  const auto handle = static_cast<uint32_t>(object->getUserIndex2());
  auto boxes = [&](const std::vector<uint32_t>& handles) {
    return std::all_of(handles.begin(), handles.end(), [&](uint32_t h) {
      const ColliderEntry* e = collider(h);
      return e && isBox(*e);
    });
  };
  switch (object->getUserIndex()) {
    case kTriggerObject:
    case kSolidObject: {
      const ColliderEntry* e = collider(handle);
      return e && isBox(*e);
    }
    case kBodyObject: {
      const BodyEntry* b = body(handle);
      return b && boxes(b->solids);
    }
    case kCellObject: return handle < cells.size() && boxes(cells[handle].children);
    default: return false;
  }
}

ColliderEntry* PhysicsWorld::Impl::entryOf(const btCollisionObject* object, int childIndex) const {
  const btCollisionShape* shape = object->getCollisionShape();
  if (shape->isCompound()) {
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    if (childIndex < 0 || childIndex >= compound->getNumChildShapes()) return nullptr;
    shape = compound->getChildShape(childIndex);
  }
  return entryOf(shape);
}

ColliderEntry* PhysicsWorld::Impl::entryOf(const btCollisionShape* shape) {
  return shape->getUserIndex() == kOurShape ? static_cast<ColliderEntry*>(shape->getUserPointer()) : nullptr;
}

uint64_t PhysicsWorld::Impl::stampOf(const btCollisionObject* object) const {
  const auto handle = static_cast<uint32_t>(object->getUserIndex2());
  switch (object->getUserIndex()) {
    case kTriggerObject:
    case kSolidObject:
      if (const ColliderEntry* e = collider(handle)) return e->stamp;
      break;
    case kBodyObject:
      if (const BodyEntry* b = body(handle)) return b->stamp;
      break;
    case kCellObject: return handle < cells.size() ? cells[handle].stamp : 0;
    default: break;
  }
  return UINT64_MAX;
}

// -- trigger candidates from the broadphase ---------------------------------------------------

void PhysicsWorld::Impl::pairAdded(btBroadphaseProxy* p0, btBroadphaseProxy* p1) {
  auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
  auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
  if (o0->getUserIndex() != kTriggerObject) std::swap(o0, o1);
  if (o0->getUserIndex() != kTriggerObject) return;
  const int otherKind = o1->getUserIndex();
  if (otherKind != kTriggerObject && otherKind != kSolidObject && otherKind != kBodyObject && otherKind != kCellObject)
    return;
  Candidate c;
  c.proxies = proxyPair(p0, p1);
  c.trigger = o0;
  c.other = o1;
  c.triggerHandle = static_cast<uint32_t>(o0->getUserIndex2());
  candidateAt[c.proxies] = static_cast<uint32_t>(candidates.size());
  candidates.push_back(std::move(c));
}

void PhysicsWorld::Impl::pairRemoved(btBroadphaseProxy* p0, btBroadphaseProxy* p1) {
  auto it = candidateAt.find(proxyPair(p0, p1));
  if (it == candidateAt.end()) return;
  const uint32_t i = it->second;
  candidateAt.erase(it);
  if (i + 1 != candidates.size()) {
    candidates[i] = std::move(candidates.back());
    candidateAt[candidates[i].proxies] = i;
  }
  candidates.pop_back();
}

std::vector<std::pair<PairKey, std::array<Side, 2>>> PhysicsWorld::Impl::findTriggerPairs() {
  std::vector<std::pair<PairKey, std::array<Side, 2>>> pairs;
  for (Candidate& c : candidates) {
    // Tested again only when a side moved or changed since the last test.
    if (c.testedAt == 0 || stampOf(c.trigger) >= c.testedAt || stampOf(c.other) >= c.testedAt) {
      OverlapCollector overlaps(*this, c.trigger);
      const ColliderEntry* boxTrigger = collider(c.triggerHandle);
      if (boxTrigger && !isBox(*boxTrigger)) boxTrigger = nullptr;
      // A box trigger's verdict on a box is the exact test's alone: Bullet's test, which
      // costs far more (a crowd of cars is thousands a step), is only asked about the rest.
      if (!boxTrigger || !allBoxes(c.other)) {
        // Bullet's box-and-ball test, asked with the box first, finds no depth for a ball
        // whose centre lies inside the box: a ball standing alone goes first.
        const bool ballFirst = c.other->getCollisionShape()->getShapeType() == SPHERE_SHAPE_PROXYTYPE;
        dynamics->contactPairTest(ballFirst ? c.other : c.trigger, ballFirst ? c.trigger : c.other, overlaps);
      }
      if (boxTrigger) exactBoxes(*boxTrigger, c.other, overlaps.found);
      c.found.clear();
      for (ColliderEntry* e : overlaps.found) c.found.push_back(sideOf(*e));
      c.testedAt = tick + 1;
    }
    const ColliderEntry* t = collider(c.triggerHandle);
    if (!t) continue;
    for (const Side& s : c.found) {
      const ColliderEntry* other = collider(s);
      if (!other || !mayTouch(*t, *other) || !layersMeet(t->layer, other->layer)) continue;
      const bool tFirst = t->order < other->order;
      pairs.push_back({keyOf(*t, *other), {tFirst ? sideOf(*t) : s, tFirst ? s : sideOf(*t)}});
    }
  }
  // What changes from here on (in the reports, or before the next step) is tested again.
  ++tick;
  std::sort(pairs.begin(), pairs.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  pairs.erase(std::unique(pairs.begin(), pairs.end(), [](const auto& x, const auto& y) { return x.first == y.first; }),
              pairs.end());
  return pairs;
}

// -- solid contacts -----------------------------------------------------------------------------

std::vector<PhysicsWorld::Impl::SolidBegin> PhysicsWorld::Impl::findSolidBegins() {
  struct Point {
    PairKey key;
    Side side[2];
    ContactPoint contact;
  };
  std::vector<Point> points;
  const int manifolds = dispatcher->getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
    // Nothing on either side moved: the pair touches as it did.
    if (!m->getBody0()->isActive() && !m->getBody1()->isActive()) continue;
    for (int j = 0; j < m->getNumContacts(); ++j) {
      const btManifoldPoint& p = m->getContactPoint(j);
      if (p.getDistance() > kTouchSlop) continue;
      ColliderEntry* e0 = entryOf(m->getBody0(), p.m_index0);
      ColliderEntry* e1 = entryOf(m->getBody1(), p.m_index1);
      if (!e0 || !e1 || e0->trigger || e1->trigger || !mayTouch(*e0, *e1)) continue;
      // Bullet's normal lies on body 1 and points towards body 0.
      ContactPoint cp{fromBt((p.m_positionWorldOnA + p.m_positionWorldOnB) * btScalar(0.5)), fromBt(p.m_normalWorldOnB)};
      const bool firstLow = e0->order < e1->order;
      if (!firstLow) cp.normal = -cp.normal;
      points.push_back(
          {keyOf(*e0, *e1), {firstLow ? sideOf(*e0) : sideOf(*e1), firstLow ? sideOf(*e1) : sideOf(*e0)}, cp});
    }
  }
  std::stable_sort(points.begin(), points.end(), [](const Point& x, const Point& y) { return x.key < y.key; });

  // A side stayed asleep from `since` to this step: none of its pairs was read meanwhile.
  auto restedSince = [&](const Side& s, uint64_t since) {
    const ColliderEntry* e = collider(s);
    if (!e) return false;
    const BodyEntry* b = body(e->body);
    if (!b) return true;
    const uint64_t lastAwake = b->awakeStep == steps ? b->awakeBefore : b->awakeStep;
    return lastAwake <= since;
  };
  auto awakeNow = [&](const Side& s) {
    const ColliderEntry* e = collider(s);
    const BodyEntry* b = e ? body(e->body) : nullptr;
    return !e || (b && b->awakeStep == steps);
  };

  std::vector<SolidBegin> begins;
  std::vector<PairKey> touchedNow;
  for (std::size_t i = 0; i < points.size();) {
    std::size_t j = i;
    while (j < points.size() && points[j].key == points[i].key) ++j;
    const Point& p = points[i];
    auto [it, fresh] = touching.try_emplace(p.key);
    Touch& t = it->second;
    // Touching at the last step, or resting untouched since: no new contact.
    const bool lasting = !fresh && (t.lastSeen + 1 == steps ||
                                    (restedSince(p.side[0], t.lastSeen) && restedSince(p.side[1], t.lastSeen)));
    t.lastSeen = steps;
    t.side[0] = p.side[0];
    t.side[1] = p.side[1];
    touchedNow.push_back(p.key);
    if (!lasting) {
      SolidBegin b{p.key, {p.side[0], p.side[1]}, {}};
      for (std::size_t k = i; k < j; ++k) b.contacts.push_back(points[k].contact);
      begins.push_back(std::move(b));
    }
    i = j;
  }
  // Pairs touching at the last step and not now have parted, unless both sides sleep.
  for (const PairKey& k : touchedLastStep) {
    auto it = touching.find(k);
    if (it == touching.end() || it->second.lastSeen == steps) continue;
    if (awakeNow(it->second.side[0]) || awakeNow(it->second.side[1])) touching.erase(it);
  }
  touchedLastStep.swap(touchedNow);
  sweepTouching();
  return begins;
}

void PhysicsWorld::Impl::sweepTouching() {
  // Pairs of colliders that left are dropped once as many have left as pairs are kept.
  if (leftSinceSweep * 2 < touching.size() + 16) return;
  leftSinceSweep = 0;
  std::erase_if(touching, [&](const auto& kv) { return !collider(kv.second.side[0]) || !collider(kv.second.side[1]); });
}

// -- reports ------------------------------------------------------------------------------------
//
// A step's reports, in stages read top to bottom: the last step's trigger contacts are diffed
// against this step's into ends, begins and stays; the solid begins become a collision report
// for each side; then everything is told in order (ends owed since the last step, ends,
// begins, stays, collisions), each report checked against its receiver as its turn comes.
// Trigger reports go to hearers (Hearers): one begin, one stay a step and one end per entity,
// however many colliders carry the contact, so a finish pays once for a car of three boxes.

namespace {

enum class Kind { Begin, Stay, End };

struct TriggerReport {
  Kind kind;
  PairKey key;
  int side;          // 0: told to key.a, 1: told to key.b
  Side receiver;
  Collider* other;   // valid for the whole step: nothing is freed while reports go out
  ObjectRef body;    // the receiver's rigid-body object, when on an ancestor
  Hearers who;       // the receiver's hearers
  uint64_t partner;  // the entity they hear
  bool ahead = false;  // a begin counted ahead in its hearers' beginsAhead
};

struct TriggerReports {
  std::vector<TriggerReport> ends, begins, stays;
};

struct CollisionReport {
  Side receiver;
  ObjectRef body;
  Collision collision;
};

using Impl = PhysicsWorld::Impl;
using TriggerPairs = std::vector<std::pair<PairKey, std::array<Side, 2>>>;

ObjectRef bodyObjectOf(const Impl& m, const Side& s) {
  const BodyEntry* b = m.body(m.collider(s)->body);
  return b ? ObjectRef(&b->body->object()) : ObjectRef();
}

// Stage 1: the last step's trigger contacts against this step's, both sorted by key.
TriggerReports diffTriggerContacts(Impl& m, const TriggerPairs& pairs) {
  auto colliderOf = [&](const Side& s) { return m.collider(s)->collider; };
  TriggerReports out;
  auto add = [&](std::vector<TriggerReport>& list, Kind kind, const TriggerContact& t, int s) {
    list.push_back({kind, t.key, s, t.side[s], colliderOf(t.side[1 - s]), t.bodyObject[s], t.who[s], t.who[1 - s].entity});
  };
  std::vector<TriggerContact> next;
  next.reserve(pairs.size());
  auto prev = m.contacts.begin();
  auto now = pairs.begin();
  while (prev != m.contacts.end() || now != pairs.end()) {
    if (now == pairs.end() || (prev != m.contacts.end() && prev->key < now->first)) {
      for (int s = 0; s < 2; ++s)
        if (prev->begun[s]) add(out.ends, Kind::End, *prev, s);
      for (const Side& side : prev->side) --m.collider(side)->contacts;
      ++prev;
    } else if (prev == m.contacts.end() || now->first < prev->key) {
      TriggerContact t;
      t.key = now->first;
      for (int s = 0; s < 2; ++s) {
        t.side[s] = now->second[static_cast<std::size_t>(s)];
        t.bodyObject[s] = bodyObjectOf(m, t.side[s]);
        t.who[s] = m.hearersOf(t.side[s]);
        ++m.collider(t.side[s])->contacts;
      }
      for (int s = 0; s < 2; ++s) add(out.begins, Kind::Begin, t, s);
      next.push_back(std::move(t));
      ++now;
    } else {
      for (int s = 0; s < 2; ++s)
        if (prev->begun[s]) add(out.stays, Kind::Stay, *prev, s);
      next.push_back(std::move(*prev));
      ++prev;
      ++now;
    }
  }
  m.contacts = std::move(next);
  return out;
}

// Stage 2: each solid contact that begins at this step, as each side hears it.
std::vector<CollisionReport> collisionReports(const Impl& m, const std::vector<Impl::SolidBegin>& solids) {
  auto velocityOf = [&](const Side& s) {
    const BodyEntry* b = m.body(m.collider(s)->body);
    return b && b->reportStamp == m.steps ? b->reportVelocity : Vec3(0, 0, 0);
  };
  std::vector<CollisionReport> out;
  for (const Impl::SolidBegin& sb : solids) {
    const Vec3 va = velocityOf(sb.side[0]), vb = velocityOf(sb.side[1]);
    Collider* a = m.collider(sb.side[0])->collider;
    Collider* b = m.collider(sb.side[1])->collider;
    CollisionReport toA{sb.side[0], bodyObjectOf(m, sb.side[0]), Collision{b, vb - va, sb.contacts}};
    CollisionReport toB{sb.side[1], bodyObjectOf(m, sb.side[1]), Collision{a, va - vb, sb.contacts}};
    for (ContactPoint& cp : toB.collision.contacts) cp.normal = -cp.normal;
    out.push_back(std::move(toA));
    out.push_back(std::move(toB));
  }
  return out;
}

// The receiving collider of a report, if it still hears: any hook may hide or switch
// things off while reports go out.
Collider* receiverOf(const Impl& m, const Side& s, bool excludeDoomed) {
  ColliderEntry* e = m.collider(s);
  if (!e) return nullptr;
  Collider* c = e->collider;
  return c->isLive() && c->enabled() && shown(c->object(), excludeDoomed) ? c : nullptr;
}

bool active(const Collider& c) { return c.isLive() && shown(c.object(), false); }

// Counts a report for both hearers of a side (`decide` says what each hears: a Kind, or
// -1 for nothing), then tells those it lets hear: the collider's own object, and the body's
// while shown.
template <class Decide>
void tellHearers(Impl& m, Collider& c, const ObjectRef& body, const Hearers& who, bool excludeDoomed,
                 Decide&& decide, Collider& other) {
  const int toOwn = decide(who.own);
  const int toBody = who.body ? decide(who.body) : -1;
  if (!(c.isLive() && c.enabled() && shown(c.object(), excludeDoomed))) return;
  auto tell = [&](SceneObject& o, int kind) {
    switch (static_cast<Kind>(kind)) {
      case Kind::Begin: tellObject(m.world, o, "onTriggerEnter", [&](Component& x) { x.onTriggerEnter(other); }); break;
      case Kind::Stay: tellObject(m.world, o, "onTriggerStay", [&](Component& x) { x.onTriggerStay(other); }); break;
      case Kind::End: tellObject(m.world, o, "onTriggerExit", [&](Component& x) { x.onTriggerExit(other); }); break;
    }
  };
  if (toOwn >= 0) tell(c.object(), toOwn);
  SceneObject* b = body.get();
  if (toBody >= 0 && b && b != &c.object() && shown(*b, excludeDoomed)) tell(*b, toBody);
}

int heard(bool yes, Kind kind) { return yes ? static_cast<int>(kind) : -1; }

}  // namespace

Hearers PhysicsWorld::Impl::hearersOf(const Side& s) const {
  const ColliderEntry* e = collider(s);
  Hearers h;
  h.own = e->collider->object().serial();
  h.entity = h.own;
  if (const BodyEntry* b = body(e->body)) {
    h.entity = b->body->object().serial();
    if (h.entity != h.own) h.body = h.entity;
  }
  return h;
}

int PhysicsWorld::Impl::objectBegins(uint64_t hearer, uint64_t entity) {
  ObjectContact& o = objectContacts[{hearer, entity}];
  if (++o.live > 1) return -1;
  if (o.handedOver != steps) return static_cast<int>(Kind::Begin);
  // Its last contact ended in this step as this one began: the object never left.
  if (o.stayStep == steps) return -1;
  o.stayStep = steps;
  return static_cast<int>(Kind::Stay);
}

bool PhysicsWorld::Impl::objectStays(uint64_t hearer, uint64_t entity) {
  auto it = objectContacts.find({hearer, entity});
  if (it == objectContacts.end() || it->second.live == 0 || it->second.stayStep == steps) return false;
  it->second.stayStep = steps;
  return true;
}

bool PhysicsWorld::Impl::objectEnds(uint64_t hearer, uint64_t entity) {
  auto it = objectContacts.find({hearer, entity});
  if (it == objectContacts.end() || it->second.live == 0) return false;  // nobody heard it begin
  if (--it->second.live > 0) return false;
  if (it->second.beginsAhead > 0) {
    it->second.handedOver = steps;  // another of its contacts begins later in this step
    return false;
  }
  objectContacts.erase(it);
  return true;
}

void PhysicsWorld::Impl::dropEnds(const Hearers& who, uint64_t entity) { silentEnds.emplace_back(who, entity); }

void PhysicsWorld::Impl::recountObjectContacts() {
  objectContacts.clear();
  auto count = [&](const Hearers& who, uint64_t entity) {
    ++objectContacts[{who.own, entity}].live;
    if (who.body) ++objectContacts[{who.body, entity}].live;
  };
  for (const TriggerContact& t : contacts)
    for (int s = 0; s < 2; ++s)
      if (t.begun[s]) count(t.who[s], t.who[1 - s].entity);
  for (const PendingEnd& p : pendingEnds) count(p.who, p.partner);
  for (const auto& [who, entity] : silentEnds) count(who, entity);
}

namespace {

// Stage 3: this step's begins are counted ahead, so that an object whose contact passes from
// one of its colliders to another within the step hears a stay, not an end and a begin;
// then the ends of sides that left since the last step are counted, unheard.
void countAhead(Impl& m, TriggerReports& triggers) {
  if (m.objectContacts.size() > 4 * (m.contacts.size() + m.pendingEnds.size() + m.silentEnds.size()) + 64)
    m.recountObjectContacts();
  for (TriggerReport& r : triggers.begins) {
    if (!receiverOf(m, r.receiver, false) || !active(*r.other)) continue;
    r.ahead = true;
    ++m.objectContacts[{r.who.own, r.partner}].beginsAhead;
    if (r.who.body) ++m.objectContacts[{r.who.body, r.partner}].beginsAhead;
  }
  std::vector<std::pair<Hearers, uint64_t>> silent;
  silent.swap(m.silentEnds);
  for (const auto& [who, entity] : silent) {
    m.objectEnds(who.own, entity);
    if (who.body) m.objectEnds(who.body, entity);
  }
}

// Stage 5: ends. A receiver gone quiet hears none, and its hearers count it so.
void tellEnds(Impl& m, const std::vector<TriggerReport>& ends) {
  for (const TriggerReport& r : ends) {
    Collider* c = receiverOf(m, r.receiver, false);
    if (!c) {
      m.objectEnds(r.who.own, r.partner);
      if (r.who.body) m.objectEnds(r.who.body, r.partner);
      continue;
    }
    tellHearers(m, *c, r.body, r.who, false, [&](uint64_t h) { return heard(m.objectEnds(h, r.partner), Kind::End); },
                *r.other);
  }
}

// Stage 6: begins. One from a partner gone quiet during these reports is never begun on
// this side.
void tellBegins(Impl& m, const std::vector<TriggerReport>& begins) {
  for (const TriggerReport& r : begins) {
    if (r.ahead) {
      --m.objectContacts[{r.who.own, r.partner}].beginsAhead;
      if (r.who.body) --m.objectContacts[{r.who.body, r.partner}].beginsAhead;
    }
    Collider* c = receiverOf(m, r.receiver, false);
    if (!c || !active(*r.other)) continue;
    auto it = std::lower_bound(m.contacts.begin(), m.contacts.end(), r.key,
                               [](const TriggerContact& t, const PairKey& k) { return t.key < k; });
    if (it != m.contacts.end() && it->key == r.key) {
      it->begun[r.side] = true;
    } else {
      // The partner left and came back during these reports; this side still hears the
      // begin, and its end follows at the next step.
      m.pendingEnds.push_back({r.receiver, ComponentRef<Collider>(r.other), r.body, r.who, r.partner});
    }
    tellHearers(m, *c, r.body, r.who, false, [&](uint64_t h) { return m.objectBegins(h, r.partner); }, *r.other);
  }
}

// Stage 7: stays.
void tellStays(Impl& m, const std::vector<TriggerReport>& stays) {
  for (const TriggerReport& r : stays) {
    Collider* c = receiverOf(m, r.receiver, false);
    if (!c || !active(*r.other)) continue;
    tellHearers(m, *c, r.body, r.who, false, [&](uint64_t h) { return heard(m.objectStays(h, r.partner), Kind::Stay); },
                *r.other);
  }
}

// Stage 8: collision begins, to each side's colliders (not counted by object: each carries
// its own contact points).
void tellCollisions(Impl& m, const std::vector<CollisionReport>& collisions) {
  for (const CollisionReport& r : collisions) {
    Collider* c = receiverOf(m, r.receiver, false);
    if (!c || !active(*r.collision.other)) continue;
    auto fn = [&](Component& x) { x.onCollisionEnter(r.collision); };
    tellObject(m.world, c->object(), "onCollisionEnter", fn);
    SceneObject* b = r.body.get();
    if (b && b != &c->object() && shown(*b, false)) tellObject(m.world, *b, "onCollisionEnter", fn);
  }
}

}  // namespace

void PhysicsWorld::Impl::report(const TriggerPairs& pairs, const std::vector<SolidBegin>& solids) {
  TriggerReports triggers = diffTriggerContacts(*this, pairs);
  const std::vector<CollisionReport> collisions = collisionReports(*this, solids);
  countAhead(*this, triggers);
  // Stage 4: ends owed since the last step.
  std::vector<PendingEnd> owed;
  owed.swap(pendingEnds);
  deliverEnds(owed, false);
  tellEnds(*this, triggers.ends);
  tellBegins(*this, triggers.begins);
  tellStays(*this, triggers.stays);
  tellCollisions(*this, collisions);
}

void PhysicsWorld::Impl::leave(ColliderEntry& e, bool removing) {
  Collider* leaver = e.collider;
  std::vector<PendingEnd> ends;
  if (e.contacts > 0) {
    for (const TriggerContact& t : contacts) {
      if (t.key.a != e.order && t.key.b != e.order) continue;
      const int partner = t.key.a == e.order ? 1 : 0;
      if (ColliderEntry* p = collider(t.side[partner])) --p->contacts;
      if (t.begun[partner])
        ends.push_back({t.side[partner], ComponentRef<Collider>(leaver), t.bodyObject[partner], t.who[partner],
                        t.who[1 - partner].entity});
      // The side that leaves hears no end.
      if (t.begun[1 - partner]) dropEnds(t.who[1 - partner], t.who[partner].entity);
    }
    std::erase_if(contacts, [&](const TriggerContact& t) { return t.key.a == e.order || t.key.b == e.order; });
    e.contacts = 0;
  }
  if (!pendingEnds.empty()) {
    for (const PendingEnd& p : pendingEnds)
      if (p.receiver.order == e.order) dropEnds(p.who, p.partner);
    std::erase_if(pendingEnds, [&](const PendingEnd& p) { return p.receiver.order == e.order; });
  }

  if (removing) {
    // Its memory goes before the next step: ends it is still owed as the partner go with it,
    // and the partners that stay hear them now.
    for (const PendingEnd& p : pendingEnds)
      if (p.other.get() == leaver) ends.push_back(p);
    std::erase_if(pendingEnds, [&](const PendingEnd& p) { return p.other.get() == leaver; });
    deliverEnds(ends, true);
  } else {
    // Hidden, switched off, or its scene going: told at the next step, or by onRemove when
    // the collider is removed first (then only partners that outlive it hear them).
    pendingEnds.insert(pendingEnds.end(), ends.begin(), ends.end());
  }
}

void PhysicsWorld::Impl::deliverEnds(const std::vector<PendingEnd>& ends, bool excludeDoomed) {
  for (const PendingEnd& p : ends) {
    Collider* other = p.other.get();
    ColliderEntry* e = collider(p.receiver);
    if (!other || !e) {
      objectEnds(p.who.own, p.partner);
      if (p.who.body) objectEnds(p.who.body, p.partner);
      continue;
    }
    tellHearers(*this, *e->collider, p.receiverBody, p.who, excludeDoomed,
                [&](uint64_t h) { return heard(objectEnds(h, p.partner), Kind::End); }, *other);
  }
}

void PhysicsWorld::Impl::rulesChanged() {
  // Pairs were kept or dropped by the old table: every object of ours is paired afresh,
  // and every cached contact algorithm is dropped so that solids meet by the new one.
  for (auto& e : colliders)
    if (e && e->own) dynamics->refreshBroadphaseProxy(e->own.get());
  struct Clean : btOverlapCallback {
    Clean(btOverlappingPairCache& cache, btDispatcher* d) : cache(cache), dispatcher(d) {}
    bool processOverlap(btBroadphasePair& pair) override {
      cache.cleanOverlappingPair(pair, dispatcher);
      return false;
    }
    btOverlappingPairCache& cache;
    btDispatcher* dispatcher;
  } clean(*pairCache, dispatcher.get());
  pairCache->processAllOverlappingPairs(&clean, dispatcher.get());
  for (Candidate& c : candidates) c.testedAt = 0;
  detectionStale = true;
}

}  // namespace md
