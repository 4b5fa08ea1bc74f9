// Base class of every behaviour attached to a scene object. The engine calls the hook
// methods at the moments documented in docs/frame-order.md; a component overrides only the
// hooks it needs, and only components that override the every-frame hooks are visited
// each frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/routine.h"

namespace md {

class SceneObject;
class World;
class TypeInfo;
class Collider;
struct Collision;
struct PointerEvent;
struct DragEvent;

/// Which hooks a component type overrides (found at registration).
enum Hook : uint32_t {
  kHookStart = 1u << 0,
  kHookUpdate = 1u << 1,
  kHookLateUpdate = 1u << 2,
  kHookBeforePhysics = 1u << 3,
};

class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  /// The object this component is attached to.
  SceneObject& object() const { return *object_; }
  /// The world the object lives in.
  World& world() const;
  /// The registered type this component was created as.
  const TypeInfo& type() const { return *type_; }
  /// The registered name of its type, e.g. "Money".
  const std::string& typeName() const;
  /// The component's own on/off flag.
  bool enabled() const { return enabled_; }
  /// Switches the component on or off (its hooks follow at once).
  void setEnabled(bool on);
  /// True while the engine runs this component's hooks: enabled and its object active in the hierarchy.
  bool isLive() const { return live_; }
  /// Starts a timed step owned by this component; it runs at once up to its first wait.
  void start(Routine routine);
  /// Ends every timed step of this component.
  void stopRoutines();
  /// Timed steps of this component that have started and not yet ended.
  uint32_t runningRoutines() const { return routineCount_; }

  // Hooks, called only by the engine. See docs/frame-order.md for when.
  virtual void onCreate() {}
  virtual void onEnable() {}
  virtual void onDisable() {}
  virtual void onStart() {}
  /// Every frame before the physics step (the player's controls: read in the frame they
  /// are pressed, they act in that frame's steps).
  virtual void onBeforePhysics() {}
  virtual void onUpdate() {}
  virtual void onLateUpdate() {}
  virtual void onTriggerEnter(Collider& /*other*/) {}
  virtual void onTriggerStay(Collider& /*other*/) {}
  virtual void onTriggerExit(Collider& /*other*/) {}
  virtual void onCollisionEnter(const Collision& /*collision*/) {}
  /// A pointer went down on this component's object (input step).
  virtual void onPointerDown(const PointerEvent& /*event*/) {}
  /// A pointer pressed on this object went up, here or elsewhere (input step).
  virtual void onPointerUp(const PointerEvent& /*event*/) {}
  /// A pointer that went down on this object moved (input step).
  virtual void onDrag(const DragEvent& /*event*/) {}
  /// The object is being removed (removals step or a scene change): called once, after every
  /// component of the removed objects was switched off, while all of them still exist.
  virtual void onRemove() {}

 private:
  friend class World;
  friend class SceneObject;
  friend class TypeInfo;

  SceneObject* object_ = nullptr;
  const TypeInfo* type_ = nullptr;
  uint64_t serial_ = 0;        // creation order across the world
  uint32_t typePos_ = 0;       // positions in the world's lists of its type and of its hooks
  uint32_t updatePos_ = 0;
  uint32_t latePos_ = 0;
  uint32_t beforePhysicsPos_ = 0;
  uint32_t routineCount_ = 0;  // timed steps owned and not yet ended
  bool enabled_ = true;
  bool live_ = false;     // onEnable called and not yet matched by onDisable
  bool created_ = false;  // onCreate has run
  bool started_ = false;  // onStart has run (or was not needed)
  bool ticking_ = false;  // live and started: gets every-frame steps
  bool queuedForStart_ = false;
};

}  // namespace md
