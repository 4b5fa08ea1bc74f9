// A scene object: name, tag, shown flag, parent and children, local pose and components.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace md {

class World;
class TypeInfo;
class Component;

class SceneObject {
 public:
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;
  ~SceneObject();

  /// The object's name as the scene gave it.
  const std::string& name() const { return name_; }
  /// Slash-separated names from the top-level ancestor, e.g. "HudCanvas/CashText".
  std::string path() const;
  /// The tag, "Untagged" unless set.
  const std::string& tag() const { return tag_; }
  /// Changes the tag (the tag index follows).
  void setTag(std::string tag);
  /// The object's own shown flag.
  bool activeSelf() const { return activeSelf_; }
  /// Shown, and every ancestor shown.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  /// Shows or hides the object; components of affected objects are switched on or off.
  void setActive(bool shown);
  /// True once removal has been requested (it takes effect at the end of the frame).
  bool removalRequested() const { return removalRequested_; }

  /// The parent, or null for a top-level object.
  SceneObject* parent() const { return parent_; }
  /// Children in creation order.
  const std::vector<SceneObject*>& children() const { return children_; }
  /// The child with this name, or null.
  SceneObject* child(std::string_view name) const;
  /// Moves under `parent` (null: top level), keeping the world pose or the local pose.
  void setParent(SceneObject* parent, bool keepWorldPose = true);
  /// True when `ancestor` is this object or one of its ancestors.
  bool isDescendantOf(const SceneObject& ancestor) const;

  const Vec3& localPosition() const { return localPosition_; }
  const Quat& localRotation() const { return localRotation_; }
  void setLocalPosition(const Vec3& p) {
    localPosition_ = p;
    moved();
  }
  void setLocalRotation(const Quat& r) {
    localRotation_ = glm::normalize(r);
    moved();
  }
  /// World position (kept until this object or an ancestor moves).
  Vec3 position() const {
    if (worldStale_) updateWorldPose();
    return worldPosition_;
  }
  /// World rotation (kept until this object or an ancestor moves).
  Quat rotation() const {
    if (worldStale_) updateWorldPose();
    return worldRotation_;
  }
  void setPosition(const Vec3& world);
  void setRotation(const Quat& world);
  /// World Euler angles in degrees, each 0..360.
  Vec3 eulerAngles() const { return md::eulerAngles(rotation()); }
  /// Turns by Euler angles (degrees) about the object's own axes.
  void rotateLocal(const Vec3& eulerDegrees);
  /// Turns so that the forward axis points at `target`, with world up.
  void lookAt(const Vec3& target);
  /// A direction in the object's axes turned into world axes.
  Vec3 transformDirection(const Vec3& local) const { return rotation() * local; }
  /// A world direction expressed in the object's axes.
  Vec3 inverseTransformDirection(const Vec3& world) const { return glm::inverse(rotation()) * world; }

  /// Components in the order they were added.
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  /// The first component that is a T, or null.
  template <class T>
  T* get() const;
  /// The first component that is a T on this object or a descendant (shown ones only unless asked).
  template <class T>
  T* getInChildren(bool includeHidden = false) const;
  /// The first component created as the registered type `type`, or null.
  Component* get(const TypeInfo& type) const;
  /// Adds a component of a registered type; on a live object it is created and switched on at once.
  Component& add(const TypeInfo& type);
  /// Adds a component of the type registered for T.
  template <class T>
  T& add();

  /// The world this object lives in.
  World& world() const { return *world_; }
  /// Creation order across the world; earlier objects win lookups.
  uint64_t serial() const { return serial_; }

 private:
  friend class World;
  friend class ObjectRef;
  friend class PhysicsSystem;
  SceneObject(World& world, std::string name, uint64_t serial);
  void refreshActive(bool parentActive);
  // The world pose of this object and everything below it changed: their kept poses are
  // recomputed on next use, and followed and watched objects among them are queued (for the
  // physics, for the change notice). A stale object's descendants are all stale, so the
  // walk stops at one.
  void moved();
  void updateWorldPose() const;

  World* world_;
  std::string name_;
  std::string tag_ = "Untagged";
  uint64_t serial_;
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
  SceneObject* parent_ = nullptr;
  std::vector<SceneObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Vec3 localPosition_{0, 0, 0};
  Quat localRotation_ = identity();
  mutable Vec3 worldPosition_{0, 0, 0};
  mutable Quat worldRotation_ = identity();
  mutable bool worldStale_ = true;  // the kept world pose must be recomputed
  bool movedQueued_ = false;        // in the world's queue of followed objects that moved
  uint32_t follower_ = 0;           // the physics' own number for this object; 0: not followed
  bool watched_ = false;            // holds a component of a watched type (the change notice)
  bool changeQueued_ = false;       // in the world's change notice
  uint32_t listPos_ = 0;            // positions in the world's lists and lookup buckets
  uint32_t namePos_ = 0;
  uint32_t tagPos_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // false until the object is brought to life
  bool alive_ = false;              // indexed and receiving calls
  bool removalRequested_ = false;
  bool survivesSceneChange_ = false;
};

template <class T>
T* SceneObject::get() const {
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

template <class T>
T* SceneObject::getInChildren(bool includeHidden) const {
  if (!includeHidden && !activeInHierarchy_) return nullptr;
  if (T* t = get<T>()) return t;
  for (SceneObject* c : children_)
    if (T* t = c->getInChildren<T>(includeHidden)) return t;
  return nullptr;
}

}  // namespace md
