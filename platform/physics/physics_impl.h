// The physics world's insides, shared by its stepping and its contact reports.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/core/ref.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"

namespace md {

/// A registered collider and the Bullet state made for it.
struct ColliderEntry {
  uint64_t id = 0;
  Collider* collider = nullptr;
  std::unique_ptr<btCollisionShape> shape;
  bool trigger = false;
  uint64_t bodyId = 0;  // the body it moves with; 0: none
  // A solid in a body is a child of the body's compound; its pose in the body's frame:
  btTransform childPose = btTransform::getIdentity();
  // Triggers, and solids of no body, stand alone in the Bullet world:
  std::unique_ptr<btCollisionObject> own;
  btTransform ownPose = btTransform::getIdentity();
};

/// A registered rigid body: one Bullet body whose compound holds its solid colliders.
struct BodyEntry {
  uint64_t id = 0;
  RigidBody* body = nullptr;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> rb;
  std::vector<uint64_t> solids;  // compound children, in child order
  bool kinematic = false;
  Vec3 lastPos{0, 0, 0};        // the object's pose when last in step with the body
  Quat lastRot = identity();
  Vec3 pushedVelocity{0, 0, 0};  // the component's velocity when last given to Bullet
  bool pushedGravity = true;
  Vec3 reportVelocity{0, 0, 0};  // the velocity that collision reports of this step use
};

/// A pair of collider ids, lower first.
struct PairKey {
  uint64_t a = 0, b = 0;
  auto operator<=>(const PairKey&) const = default;
};

/// A lasting trigger contact. Sides are fixed when it begins: side 0 is `a`, side 1 is `b`.
struct TriggerContact {
  PairKey key;
  bool begun[2] = {false, false};  // that side has heard the begin
  ObjectRef bodyObject[2];         // the object of the rigid body each collider belonged to
};

/// An end owed to a side whose partner left between steps.
struct PendingEnd {
  uint64_t receiver = 0;
  Collider* other = nullptr;  // the partner that left; cleared if it is freed
  ObjectRef receiverBody;
};

/// A solid contact found at a step, with its points as seen from side `a`.
struct SolidContact {
  PairKey key;
  std::vector<ContactPoint> contacts;
};

struct PhysicsWorld::Impl {
  Impl(PhysicsWorld& owner, World& world);
  ~Impl();

  PhysicsWorld& owner;
  World& world;

  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btBroadphaseInterface> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> dynamics;

  std::map<uint64_t, std::unique_ptr<ColliderEntry>> colliders;
  std::map<uint64_t, std::unique_ptr<BodyEntry>> bodies;
  uint64_t nextId = 1;
  int steps = 0;
  double accumulated = 0;

  std::vector<TriggerContact> contacts;  // sorted by key
  std::vector<PendingEnd> pendingEnds;
  std::vector<PairKey> touching;         // solid pairs touching at the last step, sorted
  std::vector<StepAction*> actions;      // run inside every step, in the order added

  // -- registration (physics_world.cpp) ------------------------------------------------
  uint64_t resolveBody(const Collider& c) const;
  void moveTo(ColliderEntry& e, uint64_t bodyId);
  void makeOwn(ColliderEntry& e);
  void dropOwn(ColliderEntry& e);
  void rebuild(BodyEntry& b);
  btTransform childPose(const ColliderEntry& e, const BodyEntry& b) const;
  void applyGravity(BodyEntry& b);

  // -- stepping (physics_world.cpp) ----------------------------------------------------
  /// Brings Bullet in step with the objects: attachments, moves by game code, velocities.
  void sync();
  void syncBodies();
  void syncOwnPoses();
  void step();
  void writeBack();

  // -- contacts (contact_reports.cpp) ----------------------------------------------------
  ColliderEntry* entryOf(const btCollisionObject* object, int childIndex) const;
  std::vector<PairKey> findTriggerPairs();
  std::vector<SolidContact> findSolidContacts();
  void report(const std::vector<PairKey>& triggerPairs, const std::vector<SolidContact>& solids);
  /// Ends the trigger contacts of a collider that left: told now when it is being removed,
  /// dropped when the whole scene goes, owed until the next step otherwise.
  void leave(ColliderEntry& e, bool removing);
  void deliverEnds(const std::vector<PendingEnd>& ends, bool excludeDoomed);
  void watch(Collider* c);
  void release(Collider* c);
};

}  // namespace md
