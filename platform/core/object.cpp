/*
 * Keeps one scene object's place in the tree, its shown state and its pose in step with the world
 * that indexes it. The local pose is what is stored; the world pose is worked out from the parents
 * on demand and marked stale by every change above it. Shown state travels the other way, pushed
 * down from parent to child as soon as it changes. Until the object is alive, tag and shown
 * changes only set fields, and the world is not told.
 */
#include "platform/core/object.h"

#include <algorithm>

#include "platform/core/world.h"

namespace md {

SceneObject::SceneObject(World& world, std::string name, uint64_t serial)
    : world_(&world), name_(std::move(name)), serial_(serial) {}

SceneObject::~SceneObject() = default;

std::string SceneObject::path() const {
  return parent_ ? parent_->path() + "/" + name_ : name_;
}

void SceneObject::setTag(std::string tag) {
  if (tag == tag_) return;
  // Must run while tag_ still holds the old tag, since the world is handed only the object.
  if (alive_) world_->unindexTag(*this);
  tag_ = std::move(tag);
  if (alive_) world_->indexTag(*this);
}

void SceneObject::setActive(bool shown) {
  if (activeSelf_ == shown) return;
  activeSelf_ = shown;
  if (alive_) refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void SceneObject::refreshActive(bool parentActive) {
  // Under a hidden parent this stays false whatever activeSelf_ says, so setActive(true) there
  // takes effect only once the parent is shown.
  const bool now = alive_ && activeSelf_ && parentActive;
  if (now != activeInHierarchy_) {
    activeInHierarchy_ = now;
    world_->shownChanged(*this);
    for (auto& c : components_) world_->refresh(*c);
  }
  // Children copied so a hook that reparents cannot invalidate the walk.
  const std::vector<SceneObject*> kids = children_;
  for (SceneObject* child : kids)
    if (child->parent_ == this) child->refreshActive(activeInHierarchy_);
}

SceneObject* SceneObject::child(std::string_view name) const {
  for (SceneObject* c : children_)
    if (c->name_ == name) return c;
  return nullptr;
}

bool SceneObject::isDescendantOf(const SceneObject& ancestor) const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (o == &ancestor) return true;
  return false;
}

void SceneObject::setParent(SceneObject* parent, bool keepWorldPose) {
  if (parent == parent_) return;
  if (parent && parent->isDescendantOf(*this)) throw std::logic_error("cannot parent '" + name_ + "' under its own descendant");
  // Read before the parent changes; afterwards the same local pose would give a different world
  // pose.
  const Vec3 worldPos = position();
  const Quat worldRot = rotation();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  moved();
  if (keepWorldPose) {
    setPosition(worldPos);
    setRotation(worldRot);
  }
  if (alive_) {
    refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
    world_->reparented(*this);
  }
}

void SceneObject::updateWorldPose() const {
  if (parent_) {
    // Climbs only as far as the nearest ancestor whose pose is still current.
    if (parent_->worldStale_) parent_->updateWorldPose();
    worldPosition_ = parent_->worldPosition_ + parent_->worldRotation_ * localPosition_;
    worldRotation_ = parent_->worldRotation_ * localRotation_;
  } else {
    worldPosition_ = localPosition_;
    worldRotation_ = localRotation_;
  }
  worldStale_ = false;
}

void SceneObject::moved() {
  // Several moves between two reads of the pose cost one walk; the next read clears the mark and
  // lets a later move queue again.
  if (worldStale_) return;
  worldStale_ = true;
  if (follower_ && !movedQueued_) world_->queueMoved(*this);
  if (watched_ && !changeQueued_) world_->queueChange(*this);
  for (SceneObject* child : children_) child->moved();
}

void SceneObject::setPosition(const Vec3& world) {
  // With the parent at (10,0,0) turned 90 degrees about y, world (10,0,5) is offset (0,0,5) and
  // becomes local (-5,0,0).
  localPosition_ = parent_ ? glm::inverse(parent_->rotation()) * (world - parent_->position()) : world;
  moved();
}

void SceneObject::setRotation(const Quat& world) {
  localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * world : world);
  moved();
}

void SceneObject::rotateLocal(const Vec3& eulerDegrees) {
  // Multiplying on the right turns about the object's own axes; on the left it would turn about
  // the parent's.
  localRotation_ = glm::normalize(localRotation_ * euler(eulerDegrees));
  moved();
}

void SceneObject::lookAt(const Vec3& target) { setRotation(lookRotation(target - position(), kUp)); }

Component* SceneObject::get(const TypeInfo& type) const {
  for (const auto& c : components_)
    if (&c->type() == &type) return c.get();
  return nullptr;
}

Component& SceneObject::add(const TypeInfo& type) {
  std::unique_ptr<Component> c = type.create();
  // Taken before the move below, which leaves c empty.
  Component& ref = *c;
  world_->attach(*this, std::move(c));
  return ref;
}

}  // namespace md
