#include "platform/physics/physics_world.h"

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

}  // namespace

// -- construction ---------------------------------------------------------------------------

PhysicsWorld::Impl::Impl(PhysicsWorld& owner_, World& world_) : owner(owner_), world(world_) {
  config = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
  broadphase = std::make_unique<btDbvtBroadphase>();
  solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  dynamics = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
  dynamics->setGravity(toBt(kGravity));
}

PhysicsWorld::Impl::~Impl() {
  // Bullet's world touches its objects when it goes, so they leave it first.
  for (auto& [id, b] : bodies) dynamics->removeRigidBody(b->rb.get());
  for (auto& [id, e] : colliders)
    if (e->own) dynamics->removeCollisionObject(e->own.get());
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
  for (auto& [id, e] : impl_->colliders) {
    e->collider->physics_ = nullptr;
    e->collider->physicsId_ = 0;
  }
  for (auto& [id, b] : impl_->bodies) {
    b->body->physics_ = nullptr;
    b->body->physicsId_ = 0;
  }
  for (PendingEnd& p : impl_->pendingEnds)
    if (p.other) p.other->physics_ = nullptr;
}

int PhysicsWorld::stepsTaken() const { return impl_->steps; }

// -- registration ---------------------------------------------------------------------------

void PhysicsWorld::addCollider(Collider& c) {
  Impl& m = *impl_;
  auto entry = std::make_unique<ColliderEntry>();
  ColliderEntry& e = *entry;
  e.id = m.nextId++;
  e.collider = &c;
  e.trigger = c.isTrigger;
  e.shape = c.makeShape();
  e.shape->setUserPointer(&e);
  m.colliders.emplace(e.id, std::move(entry));
  c.physics_ = this;
  c.physicsId_ = e.id;
  m.moveTo(e, m.resolveBody(c));
  if (e.trigger || !e.bodyId) m.makeOwn(e);
}

void PhysicsWorld::removeCollider(Collider& c) {
  Impl& m = *impl_;
  auto it = m.colliders.find(c.physicsId_);
  if (it == m.colliders.end()) return;
  ColliderEntry& e = *it->second;
  // A collider whose removal was asked for is freed before the next step, so its ends are
  // told now; any other leaver's are told at the next step or when it is removed.
  bool removing = false;
  for (const SceneObject* o = &c.object(); o; o = o->parent()) removing = removing || o->removalRequested();
  c.physicsId_ = 0;
  m.moveTo(e, 0);
  m.dropOwn(e);
  std::unique_ptr<ColliderEntry> gone = std::move(it->second);
  m.colliders.erase(it);
  m.leave(*gone, removing);
}

void PhysicsWorld::forgetCollider(Collider& c) {
  Impl& m = *impl_;
  if (auto it = m.colliders.find(c.physicsId_); it != m.colliders.end()) {
    // Freed while still registered: nothing can be told any more.
    ColliderEntry& e = *it->second;
    c.physicsId_ = 0;
    m.moveTo(e, 0);
    m.dropOwn(e);
    std::erase_if(m.contacts, [&](const TriggerContact& t) { return t.key.a == e.id || t.key.b == e.id; });
    std::erase_if(m.touching, [&](const PairKey& k) { return k.a == e.id || k.b == e.id; });
    m.colliders.erase(it);
  }
  std::erase_if(m.pendingEnds, [&](const PendingEnd& p) { return p.other == &c; });
  c.physics_ = nullptr;
  c.physicsId_ = 0;
}

void PhysicsWorld::colliderRemoved(Collider& c) {
  Impl& m = *impl_;
  // Switched off earlier (hidden, say) and now removed before the next step: the ends it
  // owes its partners are told now, to those that stay.
  std::vector<PendingEnd> owed;
  for (const PendingEnd& p : m.pendingEnds)
    if (p.other == &c) owed.push_back(p);
  if (owed.empty()) return;
  std::erase_if(m.pendingEnds, [&](const PendingEnd& p) { return p.other == &c; });
  m.deliverEnds(owed, true);
  m.release(&c);
}

void PhysicsWorld::addBody(RigidBody& b) {
  Impl& m = *impl_;
  auto entry = std::make_unique<BodyEntry>();
  BodyEntry& be = *entry;
  be.id = m.nextId++;
  be.body = &b;
  be.kinematic = b.isKinematic;
  be.compound = std::make_unique<btCompoundShape>();
  btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, be.compound.get());
  be.rb = std::make_unique<btRigidBody>(info);
  const SceneObject& o = b.object();
  be.lastPos = o.position();
  be.lastRot = o.rotation();
  b.previousPosition_ = be.lastPos;
  b.previousRotation_ = be.lastRot;
  be.rb->setWorldTransform(poseBt(be.lastPos, be.lastRot));
  be.rb->setInterpolationWorldTransform(be.rb->getWorldTransform());
  be.rb->setFlags(be.rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  if (be.kinematic) {
    be.rb->setCollisionFlags(be.rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    be.rb->setActivationState(DISABLE_DEACTIVATION);
  } else {
    be.rb->setLinearVelocity(toBt(b.velocity_));
  }
  be.pushedVelocity = b.velocity_;
  be.pushedGravity = b.useGravity_;
  be.reportVelocity = b.velocity_;
  m.bodies.emplace(be.id, std::move(entry));
  b.physics_ = this;
  b.physicsId_ = be.id;
  m.dynamics->addRigidBody(be.rb.get());
  m.rebuild(be);
  // Colliders below it that belonged to no body, or to one further up, now move with it.
  for (auto& [id, e] : m.colliders)
    if (e->collider->object().isDescendantOf(o)) m.moveTo(*e, m.resolveBody(*e->collider));
}

void PhysicsWorld::removeBody(RigidBody& b) {
  Impl& m = *impl_;
  auto it = m.bodies.find(b.physicsId_);
  if (it == m.bodies.end()) return;
  const uint64_t id = it->first;
  m.dynamics->removeRigidBody(it->second->rb.get());
  b.physics_ = nullptr;
  b.physicsId_ = 0;
  std::unique_ptr<BodyEntry> gone = std::move(it->second);
  m.bodies.erase(it);
  for (auto& [cid, e] : m.colliders) {
    if (e->bodyId != id) continue;
    e->bodyId = 0;
    if (!e->trigger) m.makeOwn(*e);
    m.moveTo(*e, m.resolveBody(*e->collider));
  }
}

uint64_t PhysicsWorld::Impl::resolveBody(const Collider& c) const {
  for (const SceneObject* o = &c.object(); o; o = o->parent())
    for (const auto& comp : o->components())
      if (auto* b = dynamic_cast<const RigidBody*>(comp.get()); b && b->physics_ == &owner && b->physicsId_)
        return b->physicsId_;
  return 0;
}

void PhysicsWorld::Impl::moveTo(ColliderEntry& e, uint64_t bodyId) {
  if (e.bodyId == bodyId) return;
  if (e.bodyId && !e.trigger) {
    if (auto it = bodies.find(e.bodyId); it != bodies.end()) {
      std::erase(it->second->solids, e.id);
      rebuild(*it->second);
    }
  }
  e.bodyId = bodyId;
  if (e.trigger) return;  // a trigger always stands alone and follows its object
  if (bodyId) {
    dropOwn(e);
    BodyEntry& b = *bodies.at(bodyId);
    b.solids.push_back(e.id);
    rebuild(b);
  } else if (e.collider->physicsId_) {
    makeOwn(e);
  }
}

void PhysicsWorld::Impl::makeOwn(ColliderEntry& e) {
  if (e.own) return;
  e.ownPose = centred(worldPose(e.collider->object()), e.collider->center);
  if (e.trigger) {
    // Triggers push nothing and pair with nothing in the broadphase; their contacts are
    // found by asking Bullet directly after each step.
    e.own = std::make_unique<btCollisionObject>();
    e.own->setCollisionShape(e.shape.get());
    e.own->setCollisionFlags(e.own->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    e.own->setWorldTransform(e.ownPose);
    dynamics->addCollisionObject(e.own.get(), btBroadphaseProxy::SensorTrigger, 0);
  } else {
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, e.shape.get());
    auto rb = std::make_unique<btRigidBody>(info);
    rb->setWorldTransform(e.ownPose);
    dynamics->addRigidBody(rb.get());
    e.own = std::move(rb);
  }
}

void PhysicsWorld::Impl::dropOwn(ColliderEntry& e) {
  if (!e.own) return;
  if (auto* rb = btRigidBody::upcast(e.own.get()))
    dynamics->removeRigidBody(rb);
  else
    dynamics->removeCollisionObject(e.own.get());
  e.own.reset();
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

void PhysicsWorld::Impl::rebuild(BodyEntry& b) {
  // Bullet keeps contact caches per child index, so the body leaves the world while its
  // shape changes.
  dynamics->removeRigidBody(b.rb.get());
  while (b.compound->getNumChildShapes() > 0) b.compound->removeChildShapeByIndex(b.compound->getNumChildShapes() - 1);
  for (uint64_t id : b.solids) {
    ColliderEntry& e = *colliders.at(id);
    e.childPose = childPose(e, b);
    b.compound->addChildShape(e.childPose, e.shape.get());
  }
  b.compound->recalculateLocalAabb();
  const float mass = b.kinematic ? 0.0f : b.body->mass;
  btVector3 inertia(0, 0, 0);
  if (mass > 0 && b.compound->getNumChildShapes() > 0) b.compound->calculateLocalInertia(mass, inertia);
  b.rb->setMassProps(mass, inertia);
  b.rb->updateInertiaTensor();
  dynamics->addRigidBody(b.rb.get());
  applyGravity(b);
  // Bullet puts a body added while it had no mass to sleep.
  if (!b.rb->isStaticOrKinematicObject()) b.rb->activate(true);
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
  auto it = impl_->bodies.find(body.physicsId_);
  return it == impl_->bodies.end() ? nullptr : it->second->rb.get();
}

btDiscreteDynamicsWorld& PhysicsWorld::bulletWorld() const { return *impl_->dynamics; }

void PhysicsWorld::Impl::sync() {
  // Attachments follow the hierarchy, which game code may have changed.
  for (auto& [id, e] : colliders) moveTo(*e, resolveBody(*e->collider));
  syncBodies();
  syncOwnPoses();
}

void PhysicsWorld::Impl::syncBodies() {
  for (auto& [id, b] : bodies) {
    RigidBody& body = *b->body;
    const SceneObject& o = body.object();
    const Vec3 pos = o.position();
    const Quat rot = o.rotation();
    if (pos != b->lastPos || rot != b->lastRot) {
      b->lastPos = pos;
      b->lastRot = rot;
      b->rb->setWorldTransform(poseBt(pos, rot));
      // A kinematic body's velocity comes from this move; anything else is teleported.
      if (!b->kinematic) b->rb->setInterpolationWorldTransform(b->rb->getWorldTransform());
      body.previousPosition_ = pos;  // a teleport is drawn where it lands, not swept to
      body.previousRotation_ = rot;
      b->rb->activate(true);
    }
    if (!b->kinematic && body.velocity_ != b->pushedVelocity) {
      b->pushedVelocity = body.velocity_;
      b->rb->setLinearVelocity(toBt(body.velocity_));
      b->rb->activate(true);
    }
    if (body.useGravity_ != b->pushedGravity) {
      b->pushedGravity = body.useGravity_;
      applyGravity(*b);
      b->rb->activate(true);
    }
    for (int i = 0; i < static_cast<int>(b->solids.size()); ++i) {
      ColliderEntry& e = *colliders.at(b->solids[static_cast<std::size_t>(i)]);
      const btTransform pose = childPose(e, *b);
      if (pose == e.childPose) continue;
      e.childPose = pose;
      b->compound->updateChildTransform(i, pose, true);
    }
  }
}

void PhysicsWorld::Impl::syncOwnPoses() {
  for (auto& [id, e] : colliders) {
    if (!e->own) continue;
    const btTransform pose = centred(worldPose(e->collider->object()), e->collider->center);
    if (pose == e->ownPose) continue;
    e->ownPose = pose;
    e->own->setWorldTransform(pose);
    e->own->setInterpolationWorldTransform(pose);
  }
}

void PhysicsWorld::Impl::step() {
  sync();
  for (auto& [id, b] : bodies) {
    if (b->kinematic) continue;  // its velocity comes from the step's move
    b->reportVelocity = b->rb->isStaticObject() ? Vec3(0, 0, 0) : fromBt(b->rb->getLinearVelocity());
  }
  // Copied: an action may remove itself (its vehicle switched off) while it runs.
  const std::vector<StepAction*> due = actions;
  for (StepAction* a : due)
    if (std::find(actions.begin(), actions.end(), a) != actions.end()) a->stepAction(kFixedStep);
  dynamics->stepSimulation(kFixedStep, 0, kFixedStep);
  writeBack();
  // Triggers and kinematic parts riding on moved bodies follow them before contacts are read.
  syncBodies();
  syncOwnPoses();
  dynamics->performDiscreteCollisionDetection();
  ++steps;
  report(findTriggerPairs(), findSolidContacts());
}

void PhysicsWorld::Impl::writeBack() {
  // Parents first, so that moving a parent cannot shift a child body already written.
  std::vector<std::pair<int, BodyEntry*>> order;
  for (auto& [id, b] : bodies) {
    if (b->kinematic) {
      b->reportVelocity = fromBt(b->rb->getLinearVelocity());
      b->body->velocity_ = b->reportVelocity;
      continue;
    }
    if (b->rb->isStaticObject()) continue;
    order.emplace_back(depthOf(b->body->object()), b.get());
  }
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
    b->pushedVelocity = fromBt(b->rb->getLinearVelocity());
    b->body->velocity_ = b->pushedVelocity;
  }
}

}  // namespace md
