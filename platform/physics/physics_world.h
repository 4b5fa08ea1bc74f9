// The physics world: Bullet driven in fixed steps of game time, with the scene objects kept
// in step both ways, trigger contacts reported at every step and solid contacts when they
// begin. Colliders and rigid bodies join it when switched on and leave when switched off.
//
// Trigger contacts (a trigger and any other collider, at least one of them moving with a
// rigid body, not both with the same one) begin at the first step they overlap, stay at
// each later step and end at the first step they do not. A collider hidden or switched off
// ends its contacts at the next step; a removed one ends them as it goes at the end of the
// frame. Only the side still active hears an end, and only a side that heard the begin.
// Each side is the collider's own object and, when the collider belongs to a rigid body
// above it, the body's object; every live component there hears the report. Within a step,
// ends come first, then begins, stays and collision begins, in the order of the colliders'
// registration. A contact's first step reports its begin only; its stays start at the next
// step. A begin or stay (or collision begin) is not delivered to or from a collider that is
// no longer active when its turn comes within the step's reports: a coin hidden by its first
// report takes no part in the rest.
//
// One object, one contact: each object of a side hears one trigger begin, one stay a step
// and one end per object it meets (the other collider's body's object, or its own without a
// body), however many colliders carry the contact. A finish crossed by a car of three
// colliders hears one begin, naming the collider that arrived first, and one end, naming the
// one that left last; a contact that passes from one collider of an object to another
// within a step is a stay. Collision begins are told per collider pair.
//
// Overlaps are exact for boxes and balls: boxes by their separating axes (Bullet's own test
// misses some that cross edge to edge), a lone ball against a box ball first (Bullet's other
// order finds no depth for a ball centred inside the box), and two sides at rest are tested
// as readily as moving ones.
//
// Layers: each collider is on one of 32 layers, and a layer-pair table says which layers'
// colliders meet. Colliders on layers that do not meet neither push each other nor report
// contacts. Every pair meets until a scene says otherwise (the PhysicsLayers component).
//
// Moves by game code: a body whose object game code moved between steps jumps there (drawn
// where it lands). A dynamic body keeps its velocity. A kinematic body takes the velocity of
// its move, as a lift does, except when it only rode along: moved with the body it rides
// (its pose relative to that body unchanged), or teleported (PhysicsWorld::teleport), it
// arrives at rest relative to that body, so the walls of a reset vehicle fling nothing.
//
// Costs: a step does work for what moves (awake bodies, what rides on them, objects moved by
// game code) and for the trigger pairs Bullet's broadphase finds near them; static colliders
// and sleeping bodies cost nothing per step. Registering and removing a collider or a body
// costs the same however many there are.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/core/math.h"
#include "platform/core/world.h"

class btCollisionObject;
class btRigidBody;
class btDiscreteDynamicsWorld;

namespace md {

class Collider;
class RigidBody;

/// Work run inside every physics step, after the world's moves are read and before Bullet
/// integrates (the vehicle controller). Added and removed by its owner. An action pushes
/// bodies (forces, impulses, velocities); the step solves with the contacts found at the
/// poses it starts from, so a pose set in Bullet directly is met by contacts a step late.
class StepAction {
 public:
  virtual ~StepAction() = default;
  /// Called once per fixed step of `dt` seconds.
  virtual void stepAction(float dt) = 0;
};

/// The first thing a line cast meets.
struct RaycastHit {
  Vec3 point{0, 0, 0};         ///< where the segment enters the collider
  Vec3 normal{0, 1, 0};        ///< the collider's surface normal there, facing the cast's start
  Collider* collider = nullptr;
  bool isTrigger = false;      ///< the collider hit is a trigger
};

class PhysicsWorld : public PhysicsSystem {
 public:
  /// Length of one physics step, in seconds of game time.
  static constexpr float kFixedStep = 0.02f;
  /// Gravity, metres per second squared.
  static constexpr Vec3 kGravity{0, -9.81f, 0};
  /// A line-cast mask that takes every layer.
  static constexpr uint32_t kAllLayers = 0xffffffffu;

  /// A physics world for `world`; colliders and bodies already switched on join at once.
  explicit PhysicsWorld(World& world);
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;
  ~PhysicsWorld() override;

  /// The physics of `world`, or null when it has none.
  static PhysicsWorld* in(const World& world) { return static_cast<PhysicsWorld*>(world.physics()); }

  /// Runs as many fixed steps as the accumulated game time allows, each with its reports.
  void fixedPhase(float gameDelta) override;
  /// Game time accumulated past the last step, as a fraction of a step.
  float interpolation() const override;
  /// Runs `action` inside every later step until removed; actions run in the order added.
  void addAction(StepAction& action);
  /// Stops running `action` (safe to call when it was never added).
  void removeAction(StepAction& action);
  /// The Bullet body of a registered rigid body, or null (vehicle controller internals).
  btRigidBody* bulletBody(const RigidBody& body) const;
  /// The Bullet world itself (vehicle controller internals: ray casts for wheels). Objects
  /// others add there keep Bullet's own treatment; the user indexes of rigid bodies and of
  /// this world's objects belong to the physics.
  btDiscreteDynamicsWorld& bulletWorld() const;
  /// A bit for each layer a Bullet object's colliders are (or were) on: a line cast whose
  /// mask has none of them can skip it (vehicle controller internals; others' objects: all).
  uint32_t layersOn(const btCollisionObject& object) const;
  /// The layer of the collider a ray met on a Bullet object (`child`: the compound child or
  /// triangle the hit names), or -1 when it is none of ours.
  int layerAt(const btCollisionObject& object, int child) const;
  /// Moves `object` to world `position` as a jump rather than a motion (the runner's place):
  /// kinematic bodies at and below it arrive at rest relative to the body they ride (at
  /// rest when they ride none), so they fling nothing; dynamic bodies keep their velocity.
  void teleport(SceneObject& object, const Vec3& position);
  /// Physics steps run so far.
  int stepsTaken() const;
  /// The nearest collider on the segment whose layer bit is in `layerMask`, triggers included.
  std::optional<RaycastHit> lineCast(const Vec3& from, const Vec3& to, uint32_t layerMask) const;
  /// What a line cast sees through.
  struct CastFilter {
    /// True for a collider (and whether it is a trigger) the cast passes through.
    std::function<bool(const Collider& collider, bool isTrigger)> skip;
    /// Surfaces count only from the side they face, as a camera sees them: a line that starts
    /// under a road, or inside the ground's slab, passes up through it.
    bool frontFacesOnly = false;
  };
  /// The nearest collider on the segment whose layer bit is in `layerMask` and that
  /// `filter` does not see through (the camera rig: triggers, its own vehicle, meshes from behind).
  std::optional<RaycastHit> lineCast(const Vec3& from, const Vec3& to, uint32_t layerMask,
                                     const CastFilter& filter) const;
  /// True when a collider of `a` (its own or a descendant's) and one of `b` were in contact
  /// at the last step: a solid contact, or an overlap with a trigger (platform/physics/touching.cpp).
  bool touching(const SceneObject& a, const SceneObject& b) const;

  /// Whether colliders on layers `a` and `b` (0..31) meet; both orders are the same pair.
  bool layersMeet(int a, int b) const;
  /// Sets whether layers `a` and `b` meet, from the next step on.
  void setLayersMeet(int a, int b, bool meet);
  /// Every pair of layers meets again.
  void resetLayers();
  /// The whole table at once: bit b of rows[a] says whether layers a and b meet (a pair
  /// meets only when both of its rows say so).
  void setLayers(const std::array<uint32_t, 32>& rows);
  /// The mask of layers that `layer` meets: a line cast on behalf of a collider of that
  /// layer passes it to lineCast.
  uint32_t layerMask(int layer) const;
  /// Static solids are grouped into cubic cells of this edge (metres): each cell is one
  /// Bullet object, so static scenery costs by its cells, not by its colliders.
  static constexpr float kCellSize = 16;

  /// The Bullet side, kept out of this header (physics internals only).
  struct Impl;

 private:
  friend class Collider;
  friend class RigidBody;

  void addCollider(Collider& c);
  void removeCollider(Collider& c);
  void colliderRemoved(Collider& c);
  void addBody(RigidBody& b);
  void removeBody(RigidBody& b);
  void bodyChanged(RigidBody& b);
  void reparented(SceneObject& o) override;

  std::unique_ptr<Impl> impl_;
};

}  // namespace md
