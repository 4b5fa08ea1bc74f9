/*
 * Resolves weak references by asking the world for the object at a slot and generation, so no
 * object address is kept here.
 */
#include "platform/core/ref.h"

#include "platform/core/fault.h"
#include "platform/core/world.h"

namespace md {

ObjectRef::ObjectRef(SceneObject* object) {
  if (object) {
    world_ = &object->world();
    slot_ = object->slot_;
    generation_ = object->generation_;
  }
}

ObjectRef& ObjectRef::operator=(SceneObject* object) {
  // The assignment below overwrites the label too, so it is saved and put back.
  const std::string* label = label_;
  *this = ObjectRef(object);
  label_ = label;
  return *this;
}

SceneObject* ObjectRef::get() const { return world_ ? world_->slotObject(slot_, generation_) : nullptr; }

SceneObject& ObjectRef::require() const {
  SceneObject* o = get();
  if (!o) throwEmptyReference(label_);
  return *o;
}

void throwEmptyReference(const std::string* label) {
  throw Fault(label ? "reference '" + *label + "' is empty" : std::string("an unnamed reference is empty"));
}

}  // namespace md
