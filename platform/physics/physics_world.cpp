#include "platform/physics/physics_world.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>
#include <cmath>

#include "platform/core/object.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/physics_impl.h"

namespace md {

namespace {

// Accumulated time this close below a whole step still counts as a step, so that 60
// frames of 1/60 s make exactly 50 steps despite rounding in the sum.
constexpr double kStepSlack = 1e-6;

btTransform localPose(const SceneObject& o) { return poseBt(o.localPosition(), o.localRotation()); }

btTransform worldPose(const SceneObject& o) { return poseBt(o.position(), o.rotation()); }

btTransform centred(const btTransform& pose, const Vec3& center) {
  return pose * btTransform(btQuaternion::getIdentity(), toBt(center));
}

int depthOf(const SceneObject& o) {
  int d = 0;
  for (const SceneObject* p = o.parent(); p; p = p->parent()) ++d;
  return d;
}

const ColliderEntry* entryOfShape(const btCollisionShape* shape) {
  return shape && shape->getUserIndex() == kOurShape ? static_cast<const ColliderEntry*>(shape->getUserPointer())
                                                     : nullptr;
}

// Bullet asks this for each pair of compound children (a body's solids, a cell's static
// solids) before testing them: solids on layers that do not meet pass through each other.
bool childShapesMeet(const btCollisionShape* a, const btCollisionShape* b) {
  const ColliderEntry* x = entryOfShape(a);
  const ColliderEntry* y = entryOfShape(b);
  if (!x || !y || x->impl != y->impl) return true;
  return x->impl->layersMeet(x->layer, y->layer);
}

uint64_t cellKey(const btVector3& centre) {
  // 21 bits an axis number the cells. What lies past them (only ever far beyond the world's
  // size) shares the outermost cell, and a position that is not a number shares cell 0: no
  // value an integer cannot hold is ever converted.
  static constexpr double kLast = (1 << 20) - 1;
  auto axis = [](btScalar v) {
    double cell = std::floor(static_cast<double>(v) / PhysicsWorld::kCellSize);
    cell = std::isnan(cell) ? 0 : std::clamp(cell, -kLast - 1, kLast);
    return static_cast<uint64_t>(static_cast<int64_t>(cell)) & 0x1fffff;
  };
  return axis(centre.x()) << 42 | axis(centre.y()) << 21 | axis(centre.z());
}

}  // namespace

void BodyMotion::setWorldTransform(const btTransform&) { impl->awake.push_back(handle); }

// -- construction ---------------------------------------------------------------------------

PhysicsWorld::Impl::Impl(PhysicsWorld& owner_, World& world_) : owner(owner_), world(world_) {
  meets.fill(0xffffffffu);
  config = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher = std::make_unique<Dispatcher>(config.get());
  pairFilter = std::make_unique<PairFilter>(*this);
  pairCache = std::make_unique<PairCache>(*this);
  pairCache->setOverlapFilterCallback(pairFilter.get());
  broadphase = std::make_unique<btDbvtBroadphase>(pairCache.get());
  // A moving object's bounds in the broadphase reach ahead by half its size, so that it is
  // paired afresh every few steps rather than at every one.
  broadphase->m_prediction = 1;
  solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  dynamics = std::make_unique<Dynamics>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
  dynamics->setGravity(toBt(kGravity));
  // Objects that Bullet does not move keep their bounds until the physics moves them.
  dynamics->setForceUpdateAllAabbs(false);
  gCompoundChildShapePairCallback = childShapesMeet;
  gCompoundCompoundChildShapePairCallback = childShapesMeet;
}

PhysicsWorld::Impl::~Impl() {
  // Bullet's world touches its objects when it goes, so they leave it first.
  for (auto& b : bodies)
    if (b && b->inWorld) dynamics->removeRigidBody(b->rb.get());
  for (auto& e : colliders)
    if (e && e->own) dynamics->removeCollisionObject(e->own.get());
  for (Cell& c : cells)
    if (c.inWorld) dynamics->removeRigidBody(c.object.get());
}

PhysicsWorld::PhysicsWorld(World& world) : impl_(std::make_unique<Impl>(*this, world)) {
  // Bodies first, so colliders already switched on find them at once.
  for (SceneObject* o : world.objects())
    for (const auto& c : o->components())
      if (auto* b = dynamic_cast<RigidBody*>(c.get()); b && b->isLive()) addBody(*b);
  for (SceneObject* o : world.objects())
    for (const auto& c : o->components())
      if (auto* col = dynamic_cast<Collider*>(c.get()); col && col->isLive()) addCollider(*col);
}

PhysicsWorld::~PhysicsWorld() {
  for (auto& e : impl_->colliders)
    if (e) e->collider->physicsId_ = 0;
  for (auto& b : impl_->bodies)
    if (b) b->body->physicsId_ = 0;
  for (Follow& f : impl_->follows)
    if (f.object) follow(*f.object, 0);
}

int PhysicsWorld::stepsTaken() const { return static_cast<int>(impl_->steps); }

// -- layers ---------------------------------------------------------------------------------

bool PhysicsWorld::layersMeet(int a, int b) const {
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return impl_->layersMeet(a, b);
}

void PhysicsWorld::setLayersMeet(int a, int b, bool meet) {
  if (a < 0 || a > 31 || b < 0 || b > 31) throw std::out_of_range("physics layers are 0 to 31");
  if (layersMeet(a, b) == meet) return;
  auto set = [&](int row, int column) {
    uint32_t& bits = impl_->meets[static_cast<std::size_t>(row)];
    bits = meet ? bits | (1u << column) : bits & ~(1u << column);
  };
  set(a, b);
  set(b, a);
  impl_->rulesChanged();
}

void PhysicsWorld::resetLayers() {
  std::array<uint32_t, 32> all;
  all.fill(0xffffffffu);
  setLayers(all);
}

void PhysicsWorld::setLayers(const std::array<uint32_t, 32>& rows) {
  std::array<uint32_t, 32> table{};
  for (std::size_t a = 0; a < 32; ++a)
    for (std::size_t b = 0; b < 32; ++b)
      if ((rows[a] >> b & 1u) && (rows[b] >> a & 1u)) table[a] |= 1u << b;
  if (table == impl_->meets) return;
  impl_->meets = table;
  impl_->rulesChanged();
}

uint32_t PhysicsWorld::layerMask(int layer) const {
  if (layer < 0 || layer > 31) return 0;
  return impl_->meets[static_cast<std::size_t>(layer)];
}

// -- registration ---------------------------------------------------------------------------

void PhysicsWorld::addCollider(Collider& c) {
  Impl& m = *impl_;
  auto entry = std::make_unique<ColliderEntry>();
  ColliderEntry& e = *entry;
  if (!m.freeColliders.empty()) {
    e.handle = m.freeColliders.back();
    m.freeColliders.pop_back();
  } else {
    e.handle = static_cast<uint32_t>(m.colliders.size());
    m.colliders.emplace_back();
  }
  e.order = m.nextOrder++;
  e.impl = &m;
  e.collider = &c;
  e.trigger = c.isTrigger;
  e.layer = std::clamp(c.layer, 0, 31);
  e.shape = c.makeShape();
  e.shape->setUserPointer(&e);
  e.shape->setUserIndex(kOurShape);
  m.colliders[e.handle] = std::move(entry);
  c.physicsId_ = e.handle + 1;
  m.followObject(c.object(), kNone, e.handle);
  e.body = m.resolveBody(c);
  m.enterHome(e);
}

void PhysicsWorld::removeCollider(Collider& c) {
  Impl& m = *impl_;
  ColliderEntry* found = c.physicsId_ ? m.collider(c.physicsId_ - 1) : nullptr;
  if (!found) return;
  ColliderEntry& e = *found;
  // A collider whose removal was asked for is freed before the next step, so its ends are
  // told now; any other leaver's are told at the next step or when it is removed.
  bool removing = false;
  for (const SceneObject* o = &c.object(); o; o = o->parent()) removing = removing || o->removalRequested();
  c.physicsId_ = 0;
  m.unfollowObject(c.object(), kNone, e.handle);
  m.leaveHome(e);
  std::unique_ptr<ColliderEntry> gone = std::move(m.colliders[e.handle]);
  m.freeColliders.push_back(gone->handle);
  ++m.leftSinceSweep;
  m.leave(*gone, removing);
}

void PhysicsWorld::colliderRemoved(Collider& c) {
  Impl& m = *impl_;
  if (m.pendingEnds.empty()) return;
  // Switched off earlier (hidden, say) and now removed before the next step: the ends it
  // owes its partners are told now, to those that stay.
  std::vector<PendingEnd> owed;
  for (const PendingEnd& p : m.pendingEnds)
    if (p.other.get() == &c) owed.push_back(p);
  if (owed.empty()) return;
  std::erase_if(m.pendingEnds, [&](const PendingEnd& p) { return p.other.get() == &c; });
  m.deliverEnds(owed, true);
}

void PhysicsWorld::addBody(RigidBody& b) {
  Impl& m = *impl_;
  auto entry = std::make_unique<BodyEntry>();
  BodyEntry& be = *entry;
  if (!m.freeBodies.empty()) {
    be.handle = m.freeBodies.back();
    m.freeBodies.pop_back();
  } else {
    be.handle = static_cast<uint32_t>(m.bodies.size());
    m.bodies.emplace_back();
  }
  be.body = &b;
  be.kinematic = b.isKinematic;
  // A body has few solids: a plain list of them is cheaper than a tree.
  be.compound = std::make_unique<btCompoundShape>(false);
  const SceneObject& o = b.object();
  be.lastPos = o.position();
  be.lastRot = o.rotation();
  b.previousPosition_ = be.lastPos;
  b.previousRotation_ = be.lastRot;
  be.motion.impl = &m;
  be.motion.handle = be.handle;
  be.motion.pose = poseBt(be.lastPos, be.lastRot);
  const float mass = be.kinematic ? 0.0f : b.mass;
  btRigidBody::btRigidBodyConstructionInfo info(mass, &be.motion, be.compound.get());
  be.rb = std::make_unique<btRigidBody>(info);
  be.rb->setUserIndex(kBodyObject);
  be.rb->setUserIndex2(static_cast<int>(be.handle));
  be.rb->setUserIndex3(-1);
  be.rb->setInterpolationWorldTransform(be.rb->getWorldTransform());
  be.rb->setFlags(be.rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  if (be.kinematic) {
    be.rb->setCollisionFlags(be.rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    be.rb->setActivationState(DISABLE_DEACTIVATION);
    m.kinematicBodies.push_back(be.handle);
  } else {
    be.rb->setLinearVelocity(toBt(b.velocity_));
  }
  be.pushedVelocity = b.velocity_;
  be.pushedGravity = b.useGravity_;
  be.reportVelocity = b.velocity_;
  be.riding = m.ridingPose(be, m.carrierOf(be));
  m.bodies[be.handle] = std::move(entry);
  b.physicsId_ = be.handle + 1;
  m.followObject(b.object(), be.handle, kNone);
  m.queueBody(be, true);
  // Colliders below it that belonged to no body, or to one further up, now move with it.
  m.reattachBelow(b.object());
}

void PhysicsWorld::removeBody(RigidBody& b) {
  Impl& m = *impl_;
  BodyEntry* found = b.physicsId_ ? m.body(b.physicsId_ - 1) : nullptr;
  if (!found) return;
  BodyEntry& be = *found;
  if (be.inWorld) m.dynamics->removeRigidBody(be.rb.get());
  m.detectionStale = true;
  b.physicsId_ = 0;
  m.unfollowObject(b.object(), be.handle, kNone);
  if (be.kinematic) std::erase(m.kinematicBodies, be.handle);
  std::vector<uint32_t> carried = be.solids;
  carried.insert(carried.end(), be.riders.begin(), be.riders.end());
  for (uint32_t h : carried) m.leaveHome(*m.collider(h));
  std::unique_ptr<BodyEntry> gone = std::move(m.bodies[be.handle]);
  // Reused only after the next write-back, which may still name it in its lists.
  m.retiredBodies.push_back(gone->handle);
  // Its colliders fall to the next body up, or stand still. Those on objects being hidden
  // or removed with it are switched off next: they wait for a home until the next sync.
  for (uint32_t h : carried) {
    ColliderEntry& e = *m.collider(h);
    e.body = kNone;
    if (!e.collider->object().activeInHierarchy()) {
      m.homeless.push_back(h);
      continue;
    }
    e.body = m.resolveBody(*e.collider);
    m.enterHome(e);
  }
}

void PhysicsWorld::bodyChanged(RigidBody& b) {
  if (BodyEntry* be = b.physicsId_ ? impl_->body(b.physicsId_ - 1) : nullptr) impl_->queueBody(*be, false);
}

void PhysicsWorld::reparented(SceneObject& o) { impl_->reparentedRoots.emplace_back(&o); }

uint32_t PhysicsWorld::Impl::resolveBody(const Collider& c) const {
  for (const SceneObject* o = &c.object(); o; o = o->parent())
    for (const auto& comp : o->components())
      if (auto* b = dynamic_cast<const RigidBody*>(comp.get()); b && b->physicsId_) return b->physicsId_ - 1;
  return kNone;
}

void PhysicsWorld::Impl::reattachBelow(SceneObject& root) {
  std::vector<SceneObject*> stack{&root};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    for (const auto& comp : o->components())
      if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->physicsId_)
        if (ColliderEntry* e = collider(c->physicsId_ - 1)) moveTo(*e, resolveBody(*c));
    stack.insert(stack.end(), o->children().begin(), o->children().end());
  }
}

void PhysicsWorld::Impl::moveTo(ColliderEntry& e, uint32_t bodyHandle) {
  if (e.body == bodyHandle) return;
  leaveHome(e);
  e.body = bodyHandle;
  enterHome(e);
}

void PhysicsWorld::Impl::enterHome(ColliderEntry& e) {
  detectionStale = true;
  if (e.trigger) {
    // A trigger always stands alone and follows its object, riding with its body if any.
    if (e.body != kNone) body(e.body)->riders.push_back(e.handle);
    makeOwn(e);
    return;
  }
  if (e.body != kNone) {
    BodyEntry& b = *body(e.body);
    e.home = ColliderEntry::Home::BodyChild;
    e.child = b.compound->getNumChildShapes();
    e.pose = childPose(e, b);
    b.solids.push_back(e.handle);
    b.layers |= 1u << e.layer;
    b.compound->addChildShape(e.pose, e.shape.get());
    b.stamp = tick;
    queueBody(b, true);
    return;
  }
  // Static: a cell's child when it is convex and fits in a cell, else an object of its own
  // (Bullet reports a triangle of a mesh inside a compound by the triangle's number alone).
  e.pose = worldPoseOf(e);
  btVector3 lo, hi;
  e.shape->getAabb(e.pose, lo, hi);
  const btVector3 extent = hi - lo;
  const float cell = PhysicsWorld::kCellSize;
  if (e.shape->isConvex() && extent.x() <= cell && extent.y() <= cell && extent.z() <= cell)
    addToCell(e);
  else
    makeOwn(e);
}

void PhysicsWorld::Impl::leaveHome(ColliderEntry& e) {
  detectionStale = true;
  switch (e.home) {
    case ColliderEntry::Home::BodyChild: {
      BodyEntry& b = *body(e.body);
      const auto i = static_cast<std::size_t>(e.child);
      b.compound->removeChildShapeByIndex(e.child);
      // Bullet moves its last child into the gap; the list of solids follows it.
      b.solids[i] = b.solids.back();
      b.solids.pop_back();
      if (i < b.solids.size()) collider(b.solids[i])->child = static_cast<int>(i);
      b.stamp = tick;
      queueBody(b, true);
      break;
    }
    case ColliderEntry::Home::Cell: removeFromCell(e); break;
    case ColliderEntry::Home::Own: dropOwn(e); break;
    case ColliderEntry::Home::None: break;
  }
  if (e.trigger && e.body != kNone) {
    auto& riders = body(e.body)->riders;
    auto at = std::find(riders.begin(), riders.end(), e.handle);
    if (at != riders.end()) {
      *at = riders.back();
      riders.pop_back();
    }
  }
  e.home = ColliderEntry::Home::None;
  e.child = -1;
}

void PhysicsWorld::Impl::makeOwn(ColliderEntry& e) {
  e.pose = worldPoseOf(e);
  e.stamp = tick;
  e.home = ColliderEntry::Home::Own;
  if (e.trigger) {
    // Pushes nothing; its pairs come from the broadphase and are tested exactly.
    e.own = std::make_unique<btCollisionObject>();
    e.own->setCollisionShape(e.shape.get());
    e.own->setCollisionFlags(e.own->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    e.own->setUserIndex(kTriggerObject);
    e.own->setUserIndex2(static_cast<int>(e.handle));
    e.own->setWorldTransform(e.pose);
    e.own->setInterpolationWorldTransform(e.pose);
    dynamics->addCollisionObject(e.own.get(), btBroadphaseProxy::SensorTrigger, btBroadphaseProxy::AllFilter);
    // Bullet leaves sleeping objects' bounds alone; the physics updates them as it moves it.
    e.own->forceActivationState(ISLAND_SLEEPING);
  } else {
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, e.shape.get());
    auto rb = std::make_unique<btRigidBody>(info);
    rb->setUserIndex(kSolidObject);
    rb->setUserIndex2(static_cast<int>(e.handle));
    rb->setWorldTransform(e.pose);
    rb->setInterpolationWorldTransform(e.pose);
    dynamics->addRigidBody(rb.get(), btBroadphaseProxy::StaticFilter,
                           btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    e.own = std::move(rb);
  }
}

void PhysicsWorld::Impl::dropOwn(ColliderEntry& e) {
  if (!e.own) return;
  dynamics->removeCollisionObject(e.own.get());
  e.own.reset();
}

void PhysicsWorld::Impl::addToCell(ColliderEntry& e) {
  btVector3 lo, hi;
  e.shape->getAabb(e.pose, lo, hi);
  const uint64_t key = cellKey((lo + hi) * btScalar(0.5));
  auto it = cellAt.find(key);
  if (it == cellAt.end()) {
    Cell cell;
    cell.compound = std::make_unique<btCompoundShape>();
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, cell.compound.get());
    cell.object = std::make_unique<btRigidBody>(info);
    cell.object->setUserIndex(kCellObject);
    cell.object->setUserIndex2(static_cast<int>(cells.size()));
    it = cellAt.emplace(key, static_cast<uint32_t>(cells.size())).first;
    cells.push_back(std::move(cell));
  }
  Cell& cell = cells[it->second];
  e.home = ColliderEntry::Home::Cell;
  e.cell = it->second;
  e.child = cell.compound->getNumChildShapes();
  cell.children.push_back(e.handle);
  cell.layers |= 1u << e.layer;
  cell.compound->addChildShape(e.pose, e.shape.get());
  cell.stamp = tick;
  if (!cell.dirty) {
    cell.dirty = true;
    cellsToSync.push_back(e.cell);
  }
}

void PhysicsWorld::Impl::removeFromCell(ColliderEntry& e) {
  Cell& cell = cells[e.cell];
  const auto i = static_cast<std::size_t>(e.child);
  cell.compound->removeChildShapeByIndex(e.child);
  cell.children[i] = cell.children.back();
  cell.children.pop_back();
  if (i < cell.children.size()) collider(cell.children[i])->child = static_cast<int>(i);
  cell.stamp = tick;
  if (!cell.dirty) {
    cell.dirty = true;
    cellsToSync.push_back(e.cell);
  }
  e.cell = kNone;
}

btTransform PhysicsWorld::Impl::childPose(const ColliderEntry& e, const BodyEntry& b) const {
  // Composed from local poses so that it stays bit-identical while nothing moves relative
  // to the body.
  const SceneObject& bodyObject = b.body->object();
  btTransform pose = btTransform::getIdentity();
  const SceneObject* o = &e.collider->object();
  for (; o && o != &bodyObject; o = o->parent()) pose = localPose(*o) * pose;
  if (!o) pose = worldPose(bodyObject).inverse() * worldPose(e.collider->object());
  return centred(pose, e.collider->center);
}

btTransform PhysicsWorld::Impl::worldPoseOf(const ColliderEntry& e) const {
  return centred(worldPose(e.collider->object()), e.collider->center);
}

void PhysicsWorld::Impl::followObject(SceneObject& o, uint32_t bodyHandle, uint32_t colliderHandle) {
  uint32_t id = PhysicsWorld::followId(o);
  if (!id) {
    if (!freeFollows.empty()) {
      id = freeFollows.back();
      freeFollows.pop_back();
    } else {
      follows.emplace_back();
      id = static_cast<uint32_t>(follows.size());
    }
    follows[id - 1].object = &o;
    PhysicsWorld::follow(o, id);
  }
  Follow& f = follows[id - 1];
  if (bodyHandle != kNone) f.body = bodyHandle;
  if (colliderHandle != kNone) f.colliders.push_back(colliderHandle);
}

void PhysicsWorld::Impl::unfollowObject(SceneObject& o, uint32_t bodyHandle, uint32_t colliderHandle) {
  const uint32_t id = PhysicsWorld::followId(o);
  if (!id) return;
  Follow& f = follows[id - 1];
  if (bodyHandle != kNone && f.body == bodyHandle) f.body = kNone;
  if (colliderHandle != kNone) std::erase(f.colliders, colliderHandle);
  if (f.body == kNone && f.colliders.empty()) {
    PhysicsWorld::follow(o, 0);
    f.object = nullptr;
    freeFollows.push_back(id);
  }
}

void PhysicsWorld::Impl::queueBody(BodyEntry& b, bool shapeChanged) {
  b.shapeDirty = b.shapeDirty || shapeChanged;
  if (b.queuedForSync) return;
  b.queuedForSync = true;
  bodiesToSync.push_back(b.handle);
}

void PhysicsWorld::Impl::applyGravity(BodyEntry& b) {
  b.rb->setGravity(b.pushedGravity ? toBt(kGravity) : btVector3(0, 0, 0));
}

// -- stepping -------------------------------------------------------------------------------

void PhysicsWorld::fixedPhase(float gameDelta) {
  // A frame longer than this many steps (a stall, a huge frame time) drops the game time
  // beyond them instead of stepping ever longer to catch up (docs/frame-order.md).
  constexpr int kMaxStepsPerFrame = 10;
  if (!(gameDelta > 0) || !std::isfinite(gameDelta)) return;  // paused, or a broken clock
  Impl& m = *impl_;
  m.accumulated = std::min(m.accumulated + gameDelta, static_cast<double>(kMaxStepsPerFrame) * kFixedStep);
  while (m.accumulated + kStepSlack >= kFixedStep) {
    m.accumulated -= kFixedStep;
    m.step();
  }
}

float PhysicsWorld::interpolation() const {
  return static_cast<float>(std::clamp(impl_->accumulated / kFixedStep, 0.0, 1.0));
}

void PhysicsWorld::addAction(StepAction& action) {
  if (std::find(impl_->actions.begin(), impl_->actions.end(), &action) == impl_->actions.end())
    impl_->actions.push_back(&action);
}

void PhysicsWorld::removeAction(StepAction& action) { std::erase(impl_->actions, &action); }

btRigidBody* PhysicsWorld::bulletBody(const RigidBody& body) const {
  BodyEntry* b = body.physicsId_ ? impl_->body(body.physicsId_ - 1) : nullptr;
  if (!b) return nullptr;
  // Handed out in the state a step would see: in the world, with its mass and shape.
  if (b->queuedForSync) {
    b->queuedForSync = false;
    std::erase(impl_->bodiesToSync, b->handle);
    impl_->syncBody(*b);
  }
  return b->rb.get();
}

btDiscreteDynamicsWorld& PhysicsWorld::bulletWorld() const { return *impl_->dynamics; }

uint32_t PhysicsWorld::layersOn(const btCollisionObject& object) const {
  const auto handle = static_cast<uint32_t>(object.getUserIndex2());
  switch (object.getUserIndex()) {
    case kTriggerObject:
    case kSolidObject:
      if (const ColliderEntry* e = impl_->collider(handle)) return 1u << e->layer;
      return 0;
    case kBodyObject:
      if (const BodyEntry* b = impl_->body(handle)) return b->layers;
      return 0;
    case kCellObject: return handle < impl_->cells.size() ? impl_->cells[handle].layers : 0;
    default: return kAllLayers;
  }
}

int PhysicsWorld::layerAt(const btCollisionObject& object, int child) const {
  const int kind = object.getUserIndex();
  if (kind != kTriggerObject && kind != kSolidObject && kind != kBodyObject && kind != kCellObject) return -1;
  const ColliderEntry* e = impl_->entryOf(&object, child);
  return e ? e->layer : -1;
}

void PhysicsWorld::Impl::sync() {
  // Colliders left by a body that went, still switched on after all.
  for (uint32_t h : homeless)
    if (ColliderEntry* e = collider(h); e && e->home == ColliderEntry::Home::None) {
      e->body = resolveBody(*e->collider);
      enterHome(*e);
    }
  homeless.clear();
  // Attachments follow the hierarchy where game code changed it.
  if (!reparentedRoots.empty()) {
    std::vector<ObjectRef> roots;
    roots.swap(reparentedRoots);
    for (const ObjectRef& r : roots)
      if (SceneObject* o = r.get()) reattachBelow(*o);
  }
  std::vector<uint32_t> due;
  due.swap(bodiesToSync);
  for (uint32_t h : due)
    if (BodyEntry* b = body(h); b && b->queuedForSync) {
      b->queuedForSync = false;
      syncBody(*b);
    }
  syncMoved();
  syncCells();
}

void PhysicsWorld::Impl::syncBody(BodyEntry& b) {
  RigidBody& body = *b.body;
  if (b.shapeDirty) {
    b.shapeDirty = false;
    b.compound->recalculateLocalAabb();
    const float mass = b.kinematic ? 0.0f : body.mass;
    btVector3 inertia(0, 0, 0);
    if (mass > 0 && b.compound->getNumChildShapes() > 0) b.compound->calculateLocalInertia(mass, inertia);
    b.rb->setMassProps(mass, inertia);
    b.rb->updateInertiaTensor();
    b.stamp = tick;
    detectionStale = true;
    if (b.inWorld) dynamics->updateSingleAabb(b.rb.get());
  }
  bool changed = false;
  if (!b.inWorld) {
    b.inWorld = true;
    dynamics->addRigidBody(b.rb.get());
    applyGravity(b);
    detectionStale = true;
    changed = true;
  }
  if (!b.kinematic && body.velocity_ != b.pushedVelocity) {
    b.pushedVelocity = body.velocity_;
    b.rb->setLinearVelocity(toBt(body.velocity_));
    changed = true;
  }
  if (body.useGravity_ != b.pushedGravity) {
    b.pushedGravity = body.useGravity_;
    applyGravity(b);
    changed = true;
  }
  // Bullet puts a body added while it had no mass to sleep; a changed one wakes.
  if (changed && !b.rb->isStaticOrKinematicObject()) {
    b.rb->activate(true);
    awakeBySync.push_back(b.handle);
  }
}

void PhysicsWorld::Impl::syncMoved() {
  ++syncRound;
  moved.clear();
  PhysicsWorld::takeMoved(world, moved);
  for (SceneObject* o : moved) followMoved(*o);
  teleports.clear();
}

BodyEntry* PhysicsWorld::Impl::carrierOf(const BodyEntry& b) const {
  for (const SceneObject* o = b.body->object().parent(); o; o = o->parent())
    for (const auto& comp : o->components())
      if (auto* r = dynamic_cast<const RigidBody*>(comp.get()); r && r->physicsId_) return body(r->physicsId_ - 1);
  return nullptr;
}

btTransform PhysicsWorld::Impl::ridingPose(const BodyEntry& b, const BodyEntry* carrier) const {
  btTransform pose = btTransform::getIdentity();
  if (!carrier) return pose;
  const SceneObject& top = carrier->body->object();
  for (const SceneObject* o = &b.body->object(); o && o != &top; o = o->parent()) pose = localPose(*o) * pose;
  return pose;
}

bool PhysicsWorld::Impl::jumpedWithCarrier(const BodyEntry& b, const BodyEntry* carrier, const btTransform& riding) const {
  const SceneObject& o = b.body->object();
  for (const ObjectRef& r : teleports)
    if (const SceneObject* root = r.get(); root && o.isDescendantOf(*root)) return true;
  if (!carrier || !(riding == b.riding)) return false;
  // The carrier jumped in this pass: moved by game code, seen before or after this body.
  const SceneObject& co = carrier->body->object();
  return carrier->jumpedRound == syncRound || co.position() != carrier->lastPos || co.rotation() != carrier->lastRot;
}

void PhysicsWorld::teleport(SceneObject& object, const Vec3& position) {
  object.setPosition(position);
  impl_->teleports.emplace_back(&object);
}

void PhysicsWorld::Impl::followMoved(SceneObject& o) {
  const uint32_t id = PhysicsWorld::followId(o);
  if (!id) return;
  Follow& f = follows[id - 1];
  if (BodyEntry* b = body(f.body)) {
    const Vec3 pos = o.position();
    const Quat rot = o.rotation();
    if (pos != b->lastPos || rot != b->lastRot) {
      // Moved by game code: teleported there, drawn where it lands rather than swept to.
      b->lastPos = pos;
      b->lastRot = rot;
      b->jumpedRound = syncRound;
      const btTransform pose = poseBt(pos, rot);
      b->motion.pose = pose;
      b->rb->setWorldTransform(pose);
      // A kinematic body's velocity comes from this move, unless it only rode along with a
      // jump; anything else is teleported.
      if (!b->kinematic) {
        b->rb->setInterpolationWorldTransform(pose);
      } else {
        const BodyEntry* carrier = carrierOf(*b);
        const btTransform riding = ridingPose(*b, carrier);
        if (jumpedWithCarrier(*b, carrier, riding)) {
          // Where the carrier's own velocity had it a step ago: at rest relative to it.
          btTransform before = pose;
          if (carrier) {
            const SceneObject& co = carrier->body->object();
            const btTransform carrierPose = poseBt(co.position(), co.rotation());
            btTransform carrierBefore;
            btTransformUtil::integrateTransform(carrierPose, -carrier->rb->getLinearVelocity(),
                                                -carrier->rb->getAngularVelocity(), PhysicsWorld::kFixedStep,
                                                carrierBefore);
            before = carrierBefore * carrierPose.inverse() * pose;
          }
          b->rb->setInterpolationWorldTransform(before);
        }
        b->riding = riding;
      }
      b->body->previousPosition_ = pos;
      b->body->previousRotation_ = rot;
      b->rb->activate(true);
      if (b->inWorld) dynamics->updateSingleAabb(b->rb.get());
      b->stamp = tick;
      detectionStale = true;
      awakeBySync.push_back(b->handle);
    }
  }
  for (uint32_t h : f.colliders) {
    ColliderEntry& e = *collider(h);
    switch (e.home) {
      case ColliderEntry::Home::BodyChild: {
        BodyEntry& b = *body(e.body);
        if (&e.collider->object() == &b.body->object()) break;  // it cannot move within its body
        const btTransform pose = childPose(e, b);
        if (pose == e.pose) break;
        e.pose = pose;
        b.compound->updateChildTransform(e.child, pose, true);
        if (b.inWorld) dynamics->updateSingleAabb(b.rb.get());
        b.stamp = tick;
        detectionStale = true;
        break;
      }
      case ColliderEntry::Home::Own: {
        const btTransform pose = worldPoseOf(e);
        if (pose == e.pose) break;
        e.pose = pose;
        e.own->setWorldTransform(pose);
        e.own->setInterpolationWorldTransform(pose);
        dynamics->updateSingleAabb(e.own.get());
        e.stamp = tick;
        detectionStale = true;
        break;
      }
      case ColliderEntry::Home::Cell: {
        const btTransform pose = worldPoseOf(e);
        if (pose == e.pose) break;
        e.pose = pose;
        Cell& cell = cells[e.cell];
        cell.compound->updateChildTransform(e.child, pose, false);
        cell.stamp = tick;
        if (!cell.dirty) {
          cell.dirty = true;
          cellsToSync.push_back(e.cell);
        }
        break;
      }
      case ColliderEntry::Home::None: break;
    }
  }
}

void PhysicsWorld::Impl::syncCells() {
  for (uint32_t i : cellsToSync) {
    Cell& cell = cells[i];
    cell.dirty = false;
    detectionStale = true;
    if (cell.compound->getNumChildShapes() == 0) {
      if (cell.inWorld) dynamics->removeRigidBody(cell.object.get());
      cell.inWorld = false;
      continue;
    }
    cell.compound->recalculateLocalAabb();
    if (!cell.inWorld) {
      dynamics->addRigidBody(cell.object.get(), btBroadphaseProxy::StaticFilter,
                             btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
      cell.inWorld = true;
    } else {
      dynamics->updateSingleAabb(cell.object.get());
    }
  }
  cellsToSync.clear();
}

void PhysicsWorld::Impl::step() {
  ++steps;
  sync();
  // The velocities this step's collision reports use: of every body that may be awake.
  auto noteVelocity = [&](uint32_t h) {
    BodyEntry* b = body(h);
    if (!b || b->kinematic || b->reportStamp == steps) return;
    b->reportStamp = steps;
    b->reportVelocity = b->rb->isStaticObject() ? Vec3(0, 0, 0) : fromBt(b->rb->getLinearVelocity());
  };
  for (uint32_t h : awakeLastStep) noteVelocity(h);
  for (uint32_t h : awakeBySync) noteVelocity(h);
  awakeBySync.clear();
  // Copied: an action may remove itself (its vehicle switched off) while it runs.
  const std::vector<StepAction*> due = actions;
  for (StepAction* a : due)
    if (std::find(actions.begin(), actions.end(), a) != actions.end()) a->stepAction(kFixedStep);
  // Nothing moved since the last pass: Bullet's step solves with the contacts it found.
  dynamics->contactsCurrent = dynamics->contactsCurrent && !detectionStale;
  detectionStale = false;
  awake.clear();
  dynamics->stepSimulation(kFixedStep, 0, kFixedStep);
  writeBack();
  // Triggers and kinematic parts riding on moved bodies follow them before contacts are read.
  syncMoved();
  syncCells();
  dynamics->detectNow();
  detectionStale = false;
  const auto triggerPairs = findTriggerPairs();
  report(triggerPairs, findSolidBegins());
}

void PhysicsWorld::Impl::writeBack() {
  for (uint32_t h : kinematicBodies) {
    BodyEntry& b = *body(h);
    b.reportVelocity = fromBt(b.rb->getLinearVelocity());
    b.reportStamp = steps;
    b.body->velocity_ = b.reportVelocity;
    if (b.awakeStep != steps) {
      b.awakeBefore = b.awakeStep;
      b.awakeStep = steps;
    }
  }
  // Parents first, so that moving a parent cannot shift a child body already written.
  std::vector<std::pair<int, BodyEntry*>> order;
  order.reserve(awake.size());
  for (uint32_t h : awake)
    if (BodyEntry* b = body(h)) order.emplace_back(depthOf(b->body->object()), b);
  std::stable_sort(order.begin(), order.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  for (auto& [depth, b] : order) {
    SceneObject& o = b->body->object();
    b->body->previousPosition_ = b->lastPos;
    b->body->previousRotation_ = b->lastRot;
    const btTransform& t = b->rb->getWorldTransform();
    o.setPosition(fromBt(t.getOrigin()));
    o.setRotation(fromBt(t.getRotation()));
    b->lastPos = o.position();
    b->lastRot = o.rotation();
    b->motion.pose = t;
    b->pushedVelocity = fromBt(b->rb->getLinearVelocity());
    b->body->velocity_ = b->pushedVelocity;
    b->stamp = tick;
    b->movedStep = steps;
    if (b->awakeStep != steps) {
      b->awakeBefore = b->awakeStep;
      b->awakeStep = steps;
    }
  }
  // Bodies that fell asleep stand where they are: drawn there, not between two poses.
  for (uint32_t h : awakeLastStep)
    if (BodyEntry* b = body(h); b && b->movedStep != steps) {
      b->body->previousPosition_ = b->lastPos;
      b->body->previousRotation_ = b->lastRot;
    }
  awakeLastStep.swap(awake);
  awake.clear();
  freeBodies.insert(freeBodies.end(), retiredBodies.begin(), retiredBodies.end());
  retiredBodies.clear();
}

}  // namespace md
