// The physics world's insides, shared by its registration, stepping, contact reports and
// line casts. Colliders and bodies live in flat tables indexed by handle; every Bullet
// object and shape of ours names its table and handle, so nothing is looked up by key in
// the hot loops.
//
// Where each collider stands in Bullet:
// - a solid of a rigid body is a child of the body's compound shape;
// - a trigger is a collision object of its own (riding with its body, or static), paired
//   with others by Bullet's broadphase and tested exactly only on those pairs;
// - a static solid no larger than a cell is a child of the compound of its cell, so that
//   thousands of them are a few Bullet objects; a larger one is an object of its own.
#pragma once

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/ref.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"

namespace md {

inline constexpr uint32_t kNone = 0xffffffffu;

/// What a Bullet collision object of ours is (its user index; its user index 2 is the handle).
enum ObjectKind : int {
  kTriggerObject = 0x6d640001,
  kSolidObject = 0x6d640002,  // a static solid too large for a cell
  kBodyObject = 0x6d640003,
  kCellObject = 0x6d640004,
};
/// The user index of every shape of ours; its user pointer is its ColliderEntry.
inline constexpr int kOurShape = 0x6d640010;

/// A registered collider and the Bullet state made for it.
struct ColliderEntry {
  enum class Home { None, BodyChild, Cell, Own };

  uint32_t handle = kNone;
  uint64_t order = 0;  // registration order: reports go out in it
  const PhysicsWorld::Impl* impl = nullptr;
  Collider* collider = nullptr;
  std::unique_ptr<btCollisionShape> shape;
  bool trigger = false;
  int32_t layer = 0;
  uint32_t body = kNone;  // the body it moves with
  Home home = Home::None;
  int child = -1;         // index among its body's or its cell's compound children
  uint32_t cell = kNone;
  btTransform pose = btTransform::getIdentity();  // in the body's frame, or in the world
  std::unique_ptr<btCollisionObject> own;          // Home::Own
  uint64_t stamp = 0;      // tick at which its own object last moved or changed
  int contacts = 0;        // trigger contacts it is a side of
};

/// Tells the physics which bodies Bullet moved in a step: it is called for awake bodies only.
struct BodyMotion : btMotionState {
  PhysicsWorld::Impl* impl = nullptr;
  uint32_t handle = kNone;
  btTransform pose = btTransform::getIdentity();  // what a kinematic body is moved to
  void getWorldTransform(btTransform& t) const override { t = pose; }
  void setWorldTransform(const btTransform&) override;
};

/// A registered rigid body: one Bullet body whose compound holds its solid colliders.
struct BodyEntry {
  uint32_t handle = kNone;
  RigidBody* body = nullptr;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> rb;
  BodyMotion motion;
  std::vector<uint32_t> solids;  // collider handles, by child index
  uint32_t layers = 0;           // a bit for each layer its solids were ever on (line casts skip it by them)
  std::vector<uint32_t> riders;  // triggers that move with it
  bool kinematic = false;
  bool inWorld = false;
  bool shapeDirty = true;    // mass and inertia follow the solids at the next sync
  bool queuedForSync = false;
  Vec3 lastPos{0, 0, 0};     // the object's pose when last in step with the body
  Quat lastRot = identity();
  btTransform riding = btTransform::getIdentity();  // a kinematic body's pose in its carrier's, from local poses
  uint64_t jumpedRound = 0;  // sync round in which game code last moved it
  Vec3 pushedVelocity{0, 0, 0};  // the component's velocity when last given to Bullet
  bool pushedGravity = true;
  Vec3 reportVelocity{0, 0, 0};  // the velocity collision reports of this step use
  uint64_t reportStamp = 0;      // step whose velocity reportVelocity holds
  uint64_t stamp = 0;            // tick at which it last moved or changed shape
  uint64_t awakeStep = 0;        // last step it was awake after stepping
  uint64_t awakeBefore = 0;      // the awake step before that
  uint64_t movedStep = 0;        // last step Bullet moved it
};

/// A cell of static solids sharing one Bullet object.
struct Cell {
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> object;
  std::vector<uint32_t> children;  // collider handles, by child index
  uint32_t layers = 0;             // a bit for each layer its children were ever on
  bool inWorld = false;
  bool dirty = false;  // its bounds follow its children at the next sync
  uint64_t stamp = 0;  // tick at which a child last came, went or moved
};

/// What a followed scene object is to the physics: a body, colliders, or both.
struct Follow {
  SceneObject* object = nullptr;
  uint32_t body = kNone;
  std::vector<uint32_t> colliders;
};

/// A pair of collider registration orders, lower first.
struct PairKey {
  uint64_t a = 0, b = 0;
  auto operator<=>(const PairKey&) const = default;
};

struct PairKeyHash {
  std::size_t operator()(const PairKey& k) const noexcept {
    return std::hash<uint64_t>{}(k.a * 0x9e3779b97f4a7c15ull ^ k.b);
  }
};

/// A collider of a pair: its handle, checked against its order before use.
struct Side {
  uint32_t handle = kNone;
  uint64_t order = 0;
};

/// Who hears one side of a trigger contact, by object serial: the collider's own object and,
/// when the collider belongs to a rigid body above it, the body's object (0: none). `entity`
/// is what the side is to the other side's hearers: its body's object, or its own without
/// one. Hearers hear one begin, one stay a step and one end per entity they meet, however
/// many colliders of either carry the contact.
struct Hearers {
  uint64_t own = 0, body = 0, entity = 0;
};

/// A lasting trigger contact. Sides are fixed when it begins: side 0 is `a`, side 1 is `b`.
struct TriggerContact {
  PairKey key;
  Side side[2];
  bool begun[2] = {false, false};  // that side has heard the begin (and counts in objectContacts)
  ObjectRef bodyObject[2];         // the object of the rigid body each collider belonged to
  Hearers who[2];
};

/// An end owed to a side whose partner left between steps.
struct PendingEnd {
  Side receiver;
  ComponentRef<Collider> other;  // the partner that left; empty once it is gone
  ObjectRef receiverBody;
  Hearers who;           // the receiving side's hearers
  uint64_t partner = 0;  // the entity they heard
};

/// The collider contacts between one hearer and one entity: begun and not yet ended.
struct ObjectContact {
  int live = 0;
  int beginsAhead = 0;        // begins of this step's reports still to come
  uint64_t stayStep = 0;      // the step whose stay it has told
  uint64_t handedOver = 0;    // step at which its last contact ended as another began
};

/// A broadphase pair with a trigger on at least one side, and what its exact test found.
struct Candidate {
  uint64_t proxies = 0;  // the pair's two broadphase proxy ids, packed
  btCollisionObject* trigger = nullptr;
  btCollisionObject* other = nullptr;
  uint32_t triggerHandle = kNone;
  uint64_t testedAt = 0;     // 0: never tested
  std::vector<Side> found;   // colliders of `other` that overlap the trigger
};

/// A solid pair that touched: the step it was last seen touching. Pairs whose bodies fell
/// asleep touching are kept as they are without being read again.
struct Touch {
  uint64_t lastSeen = 0;
  Side side[2];
};

struct PhysicsWorld::Impl {
  Impl(PhysicsWorld& owner, World& world);
  ~Impl();

  PhysicsWorld& owner;
  World& world;

  class Dispatcher;
  class Islands;
  class Dynamics;
  class PairCache;
  class PairFilter;
  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<Dispatcher> dispatcher;
  std::unique_ptr<PairFilter> pairFilter;
  std::unique_ptr<PairCache> pairCache;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<Dynamics> dynamics;

  std::vector<std::unique_ptr<ColliderEntry>> colliders;  // by handle; null: free
  std::vector<uint32_t> freeColliders;
  std::vector<std::unique_ptr<BodyEntry>> bodies;  // by handle; null: free
  std::vector<uint32_t> freeBodies;
  std::vector<Cell> cells;
  std::unordered_map<uint64_t, uint32_t> cellAt;  // packed cell coordinates -> index
  std::vector<Follow> follows;                    // by follow id - 1
  std::vector<uint32_t> freeFollows;
  uint64_t nextOrder = 1;
  uint64_t steps = 0;
  uint64_t tick = 1;  // advanced after each step's trigger tests; what changes is stamped with it
  double accumulated = 0;
  std::array<uint32_t, 32> meets{};  // bit j of row i: layers i and j meet

  // Work for the next sync, each item queued once.
  std::vector<uint32_t> bodiesToSync;  // shape, velocity or gravity changed
  std::vector<uint32_t> awakeBySync;   // woken by game code since the last step
  std::vector<uint32_t> retiredBodies;  // handles free again after the next write-back
  std::vector<uint32_t> cellsToSync;
  std::vector<uint32_t> homeless;  // colliders whose body went while they were being switched off
  std::vector<ObjectRef> reparentedRoots;
  std::vector<SceneObject*> moved;     // scratch for followed objects that moved
  bool detectionStale = true;          // Bullet's contacts no longer match the poses
  uint64_t syncRound = 0;              // passes over the moved objects so far
  std::vector<ObjectRef> teleports;    // objects teleported since the last pass

  // Stepping state.
  std::vector<uint32_t> awake;          // bodies Bullet moved in this step
  std::vector<uint32_t> awakeLastStep;  // and in the step before
  std::vector<uint32_t> kinematicBodies;

  // Contacts.
  std::vector<Candidate> candidates;
  std::unordered_map<uint64_t, uint32_t> candidateAt;  // packed proxy ids -> index
  std::vector<TriggerContact> contacts;                // sorted by key
  std::vector<PendingEnd> pendingEnds;
  std::unordered_map<PairKey, ObjectContact, PairKeyHash> objectContacts;  // (hearer, entity) serials
  std::vector<std::pair<Hearers, uint64_t>> silentEnds;  // ends of sides that left, counted at the next report
  std::unordered_map<PairKey, Touch, PairKeyHash> touching;  // solid pairs seen touching
  std::vector<PairKey> touchedLastStep;
  std::size_t leftSinceSweep = 0;
  std::vector<StepAction*> actions;  // run inside every step, in the order added

  // -- tables (physics_world.cpp) --------------------------------------------------------
  ColliderEntry* collider(uint32_t handle) const {
    return handle < colliders.size() ? colliders[handle].get() : nullptr;
  }
  ColliderEntry* collider(const Side& s) const {
    ColliderEntry* e = collider(s.handle);
    return e && e->order == s.order ? e : nullptr;
  }
  BodyEntry* body(uint32_t handle) const { return handle < bodies.size() ? bodies[handle].get() : nullptr; }
  bool layersMeet(int32_t a, int32_t b) const { return (meets[static_cast<std::size_t>(a)] >> b) & 1u; }

  // -- registration (physics_world.cpp) ------------------------------------------------
  uint32_t resolveBody(const Collider& c) const;
  void moveTo(ColliderEntry& e, uint32_t body);
  void leaveHome(ColliderEntry& e);
  void enterHome(ColliderEntry& e);
  void makeOwn(ColliderEntry& e);
  void dropOwn(ColliderEntry& e);
  void addToCell(ColliderEntry& e);
  void removeFromCell(ColliderEntry& e);
  btTransform childPose(const ColliderEntry& e, const BodyEntry& b) const;
  btTransform worldPoseOf(const ColliderEntry& e) const;
  void followObject(SceneObject& o, uint32_t body, uint32_t collider);
  void unfollowObject(SceneObject& o, uint32_t body, uint32_t collider);
  void queueBody(BodyEntry& b, bool shapeChanged);
  void applyGravity(BodyEntry& b);
  void reattachBelow(SceneObject& root);

  // -- stepping (physics_world.cpp) ----------------------------------------------------
  /// Brings Bullet in step with the objects: attachments, moves by game code, velocities.
  void sync();
  void syncBody(BodyEntry& b);
  void syncMoved();
  void syncCells();
  void followMoved(SceneObject& o);
  /// The nearest body above a body's object (what it rides), or null.
  BodyEntry* carrierOf(const BodyEntry& b) const;
  /// A kinematic body's pose in its carrier's frame, composed from local poses.
  btTransform ridingPose(const BodyEntry& b, const BodyEntry* carrier) const;
  /// Whether a kinematic body moved by game code only rode along or was teleported.
  bool jumpedWithCarrier(const BodyEntry& b, const BodyEntry* carrier, const btTransform& riding) const;
  void step();
  void writeBack();

  // -- contacts (contact_reports.cpp) ----------------------------------------------------
  ColliderEntry* entryOf(const btCollisionObject* object, int childIndex) const;
  /// The entry of a shape of ours, or null for anyone else's (a triangle of a mesh, say).
  static ColliderEntry* entryOf(const btCollisionShape* shape);
  uint64_t stampOf(const btCollisionObject* object) const;
  void pairAdded(btBroadphaseProxy* p0, btBroadphaseProxy* p1);
  void pairRemoved(btBroadphaseProxy* p0, btBroadphaseProxy* p1);
  std::vector<std::pair<PairKey, std::array<Side, 2>>> findTriggerPairs();
  /// Judges again, exactly, each box of `other` against a box trigger (Bullet's box-box
  /// test misses some edge-to-edge overlaps).
  void exactBoxes(const ColliderEntry& trigger, const btCollisionObject* other, std::vector<ColliderEntry*>& found) const;
  /// Whether every collider of a Bullet object of ours is a box (then exactBoxes alone judges it).
  bool allBoxes(const btCollisionObject* object) const;
  struct SolidBegin {
    PairKey key;
    Side side[2];
    std::vector<ContactPoint> contacts;
  };
  std::vector<SolidBegin> findSolidBegins();
  /// Reports one step's contacts (contact_reports.cpp gives the stages).
  void report(const std::vector<std::pair<PairKey, std::array<Side, 2>>>& triggerPairs,
              const std::vector<SolidBegin>& solids);
  Hearers hearersOf(const Side& s) const;
  /// What `hearer` hears of a collider contact with `entity` that begins: a begin for the
  /// first, a stay when it takes over from one that ended in this step, else nothing (0).
  int objectBegins(uint64_t hearer, uint64_t entity);
  /// True for the first stay of `hearer` with `entity` in this step.
  bool objectStays(uint64_t hearer, uint64_t entity);
  /// Counts a collider contact between them ended: true for the last, with none to take over.
  bool objectEnds(uint64_t hearer, uint64_t entity);
  /// Ends nobody hears (the hearing side left), counted at the next report.
  void dropEnds(const Hearers& who, uint64_t entity);
  /// Counts the hearers' contacts again from the collider contacts, when stale ones pile up.
  void recountObjectContacts();
  /// Ends the trigger contacts of a collider that left: told now when it is being removed,
  /// dropped when the whole scene goes, owed until the next step otherwise.
  void leave(ColliderEntry& e, bool removing);
  void deliverEnds(const std::vector<PendingEnd>& ends, bool excludeDoomed);
  void sweepTouching();
  void rulesChanged();
};

// -- Bullet's side, adapted ------------------------------------------------------------------

// Trigger pairs get an exact test of their own after each step, never a manifold: the
// pass over the broadphase pairs leaves them out.
class PhysicsWorld::Impl::Dispatcher : public btCollisionDispatcher {
 public:
  explicit Dispatcher(btCollisionConfiguration* config) : btCollisionDispatcher(config) { setNearCallback(near); }

  // Bullet's shape tests find nothing between two sides that are both asleep or static (a
  // trigger always is to Bullet): a trigger shown over a parked car, or riding a car over
  // static scenery, would never overlap. Its exact test is the physics' own request.
  bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
    if (a->getUserIndex() == kTriggerObject || b->getUserIndex() == kTriggerObject) return true;
    return btCollisionDispatcher::needsCollision(a, b);
  }

 private:
  static void near(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (a->getUserIndex() == kTriggerObject || b->getUserIndex() == kTriggerObject) return;
    defaultNearCallback(pair, dispatcher, info);
  }
};

// Which broadphase pairs are kept, by our own entries rather than Bullet's static flag (a
// trigger riding a body is a static object to Bullet): never two static sides, never two
// sides of one body, never two colliders on layers that do not meet.
class PhysicsWorld::Impl::PairFilter : public btOverlapFilterCallback {
 public:
  explicit PairFilter(const Impl& m) : m_(m) {}

  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    const Role r0 = roleOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const Role r1 = roleOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
    if (!r0.ours || !r1.ours)
      return (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) && (p1->m_collisionFilterGroup & p0->m_collisionFilterMask);
    if (r0.still && r1.still) return false;
    if (r0.body != kNone && r0.body == r1.body) return false;
    if (r0.layer >= 0 && r1.layer >= 0 && !m_.layersMeet(r0.layer, r1.layer)) return false;
    return true;
  }

 private:
  struct Role {
    bool ours = false;
    bool still = false;  // moves with no body
    uint32_t body = kNone;
    int32_t layer = -1;  // -1: holds colliders of several layers
  };
  Role roleOf(const btCollisionObject* o) const {
    const auto handle = static_cast<uint32_t>(o->getUserIndex2());
    switch (o->getUserIndex()) {
      case kTriggerObject:
      case kSolidObject:
        if (const ColliderEntry* e = m_.collider(handle)) return {true, e->body == kNone, e->body, e->layer};
        return {};
      case kBodyObject: return {true, false, handle, -1};
      case kCellObject: return {true, true, kNone, -1};
      default: return {};
    }
  }
  const Impl& m_;
};

// Bullet's pair cache, with each proxy's partners kept so that an object leaving visits its
// own pairs rather than every pair in the world; it also tells the physics of each pair
// that starts or stops, which is how triggers learn their candidates.
class PhysicsWorld::Impl::PairCache : public btHashedOverlappingPairCache {
 public:
  explicit PairCache(Impl& m) : m_(m), watcher_(*this) {
    static_cast<btOverlappingPairCache*>(this)->setInternalGhostPairCallback(&watcher_);
  }

  void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override {
    auto it = partners_.find(proxy);
    if (it == partners_.end()) return;
    const std::vector<btBroadphaseProxy*> list = std::move(it->second);
    partners_.erase(it);
    for (btBroadphaseProxy* other : list) removeOverlappingPair(proxy, other, dispatcher);
  }

  void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override {
    auto it = partners_.find(proxy);
    if (it == partners_.end()) return;
    for (btBroadphaseProxy* other : it->second)
      if (btBroadphasePair* pair = findPair(proxy, other)) cleanOverlappingPair(*pair, dispatcher);
  }

 private:
  struct Watcher : btOverlappingPairCallback {
    explicit Watcher(PairCache& cache) : cache(cache) {}
    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* p0, btBroadphaseProxy* p1) override {
      cache.partners_[p0].push_back(p1);
      cache.partners_[p1].push_back(p0);
      cache.m_.pairAdded(p0, p1);
      return nullptr;
    }
    void* removeOverlappingPair(btBroadphaseProxy* p0, btBroadphaseProxy* p1, btDispatcher*) override {
      cache.unlink(p0, p1);
      cache.unlink(p1, p0);
      cache.m_.pairRemoved(p0, p1);
      return nullptr;
    }
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy*, btDispatcher*) override {}
    PairCache& cache;
  };

  void unlink(btBroadphaseProxy* from, btBroadphaseProxy* to) {
    auto it = partners_.find(from);
    if (it == partners_.end()) return;
    auto& list = it->second;
    auto at = std::find(list.begin(), list.end(), to);
    if (at != list.end()) {
      *at = list.back();
      list.pop_back();
    }
    if (list.empty()) partners_.erase(it);
  }

  Impl& m_;
  Watcher watcher_;
  std::unordered_map<btBroadphaseProxy*, std::vector<btBroadphaseProxy*>> partners_;
};

// Bullet's bookkeeping of simulation islands walks every collision object at each step;
// this walks the moving bodies only, so static scenery costs nothing per step. Static
// objects keep the island tag they were given when added.
class PhysicsWorld::Impl::Islands : public btSimulationIslandManager {
 public:
  Islands(const btAlignedObjectArray<btRigidBody*>& bodies, const int& othersMerging)
      : bodies_(bodies), othersMerging_(othersMerging) {}

  void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override {
    if (othersMerging_) return btSimulationIslandManager::updateActivationState(world, dispatcher);
    int index = 0;
    for (int i = 0; i < bodies_.size(); ++i) {
      btRigidBody* b = bodies_[i];
      if (!b->isStaticOrKinematicObject()) b->setIslandTag(index++);
      b->setCompanionId(-1);
      b->setHitFraction(1);
    }
    initUnionFind(index);
    findUnions(dispatcher, world);
  }
  void storeIslandActivationState(btCollisionWorld* world) override {
    if (othersMerging_) return btSimulationIslandManager::storeIslandActivationState(world);
    int index = 0;
    for (int i = 0; i < bodies_.size(); ++i) {
      btRigidBody* b = bodies_[i];
      if (!b->isStaticOrKinematicObject()) {
        b->setIslandTag(getUnionFind().find(index));
        getUnionFind().getElement(index).m_sz = b->getWorldArrayIndex();
        b->setCompanionId(-1);
        ++index;
      } else {
        b->setIslandTag(-1);
        b->setCompanionId(-2);
      }
    }
  }

 private:
  const btAlignedObjectArray<btRigidBody*>& bodies_;
  const int& othersMerging_;
};

// Bullet's world, stepped so that the contacts found after one step serve the next one
// (the poses have not changed in between unless the physics says so), with moving bodies
// removed by their place in Bullet's list instead of a search of it, and with its walks
// over every object each step (kinematic poses, bounds, islands) limited to what can move.
// Objects that others add keep Bullet's own treatment.
class PhysicsWorld::Impl::Dynamics : public btDiscreteDynamicsWorld {
 public:
  Dynamics(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
           btCollisionConfiguration* config)
      : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config) {
    if (m_ownsIslandManager) {
      m_islandManager->~btSimulationIslandManager();
      btAlignedFree(m_islandManager);
    }
    void* memory = btAlignedAlloc(sizeof(Islands), 16);
    m_islandManager = new (memory) Islands(m_nonStaticRigidBodies, othersMerging_);
    m_ownsIslandManager = true;
  }

  /// The last collision pass ran at the present poses, so the step need not run its own.
  bool contactsCurrent = false;

  void performDiscreteCollisionDetection() override {
    if (!contactsCurrent) btCollisionWorld::performDiscreteCollisionDetection();
  }
  /// A collision pass at the present poses (after a step): its contacts are reported now
  /// and solved in the next step.
  void detectNow() {
    btCollisionWorld::performDiscreteCollisionDetection();
    contactsCurrent = true;
  }

  void updateAabbs() override {
    // Ours that Bullet does not move are kept up to date by the physics as it moves them.
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
      if (m_nonStaticRigidBodies[i]->isActive()) updateSingleAabb(m_nonStaticRigidBodies[i]);
    for (btRigidBody* b : fixedKinematic_)
      if (b->isActive()) updateSingleAabb(b);
    for (btCollisionObject* o : others_)
      if (m_forceUpdateAllAabbs || o->isActive()) updateSingleAabb(o);
  }
  void saveKinematicState(btScalar timeStep) override {
    auto save = [timeStep](btRigidBody* b) {
      if (b->getActivationState() != ISLAND_SLEEPING && b->isKinematicObject()) b->saveKinematicState(timeStep);
    };
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) save(m_nonStaticRigidBodies[i]);
    for (btRigidBody* b : fixedKinematic_) save(b);
  }

  void addCollisionObject(btCollisionObject* o, int group, int mask) override {
    btDiscreteDynamicsWorld::addCollisionObject(o, group, mask);
    if (o->isStaticOrKinematicObject()) {
      o->setIslandTag(-1);
      o->setCompanionId(-2);
    }
    // A kinematic body of no mass counts as static to Bullet and is not among the moving ones.
    if (auto* b = btRigidBody::upcast(o); b && b->isKinematicObject() && b->isStaticObject()) fixedKinematic_.push_back(b);
    if (btRigidBody::upcast(o) || isOurs(o)) return;
    others_.push_back(o);
    if (o->mergesSimulationIslands()) ++othersMerging_;
  }
  void removeCollisionObject(btCollisionObject* o) override {
    if (auto* b = btRigidBody::upcast(o)) std::erase(fixedKinematic_, b);
    if (!btRigidBody::upcast(o) && !isOurs(o)) {
      if (auto at = std::find(others_.begin(), others_.end(), o); at != others_.end()) {
        others_.erase(at);
        if (o->mergesSimulationIslands()) --othersMerging_;
      }
    }
    btDiscreteDynamicsWorld::removeCollisionObject(o);
  }
  void addRigidBody(btRigidBody* body) override {
    btDiscreteDynamicsWorld::addRigidBody(body);
    remember(body);
  }
  void addRigidBody(btRigidBody* body, int group, int mask) override {
    btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
    remember(body);
  }
  void removeRigidBody(btRigidBody* body) override {
    const int i = body->getUserIndex3();
    const int n = m_nonStaticRigidBodies.size();
    if (i >= 0 && i < n && m_nonStaticRigidBodies[i] == body) {
      m_nonStaticRigidBodies.swap(i, n - 1);
      m_nonStaticRigidBodies[i]->setUserIndex3(i);
      m_nonStaticRigidBodies.pop_back();
      body->setUserIndex3(-1);
      btCollisionWorld::removeCollisionObject(body);
    } else if (body->isStaticObject()) {
      std::erase(fixedKinematic_, body);
      btCollisionWorld::removeCollisionObject(body);  // never in the list of moving bodies
    } else {
      btDiscreteDynamicsWorld::removeRigidBody(body);
    }
  }

 private:
  static bool isOurs(const btCollisionObject* o) {
    const int kind = o->getUserIndex();
    return kind == kTriggerObject || kind == kSolidObject || kind == kBodyObject || kind == kCellObject;
  }
  void remember(btRigidBody* body) {
    const int n = m_nonStaticRigidBodies.size();
    if (n > 0 && m_nonStaticRigidBodies[n - 1] == body) body->setUserIndex3(n - 1);
  }
  std::vector<btRigidBody*> fixedKinematic_;  // kinematic bodies of no mass
  std::vector<btCollisionObject*> others_;     // collision objects added by others (not bodies)
  int othersMerging_ = 0;                   // of those, ones that join simulation islands
};

}  // namespace md
