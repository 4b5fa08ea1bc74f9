// Weak references from components to scene objects and their components. A reference to
// a removed object reads as empty instead of dangling; using an empty one is a Fault that
// names the field it came from.
#pragma once

#include <cstdint>
#include <string>

namespace md {

class World;
class SceneObject;
class Component;

/// A weak reference to a scene object.
class ObjectRef {
 public:
  ObjectRef() = default;
  /// Refers to `object` (or nothing when null).
  ObjectRef(SceneObject* object);  // NOLINT(google-explicit-constructor): a plain pointer is a fine source
  /// The object, or null when empty or removed.
  SceneObject* get() const;
  /// The object; a Fault naming the field when empty.
  SceneObject& operator*() const { return require(); }
  SceneObject* operator->() const { return &require(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const ObjectRef& other) const { return get() == other.get(); }
  /// Name used in the fault raised when this reference is used empty.
  void setLabel(const std::string* field) { label_ = field; }
  const std::string* label() const { return label_; }
  /// The object or a Fault naming the field.
  SceneObject& require() const;
  /// Rebinds to another object, keeping the label.
  ObjectRef& operator=(SceneObject* object);

 private:
  World* world_ = nullptr;
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
  const std::string* label_ = nullptr;
};

/// A weak reference to a component of type T; empty once its object is removed.
template <class T>
class ComponentRef {
 public:
  ComponentRef() = default;
  ComponentRef(T* component);  // NOLINT(google-explicit-constructor)
  T* get() const { return object_.get() ? ptr_ : nullptr; }
  T& operator*() const { return require(); }
  T* operator->() const { return &require(); }
  explicit operator bool() const { return get() != nullptr; }
  void setLabel(const std::string* field) { object_.setLabel(field); }
  /// Rebinds to another component, keeping the label.
  ComponentRef& operator=(T* component) {
    const std::string* label = object_.label();
    *this = ComponentRef(component);
    object_.setLabel(label);
    return *this;
  }
  T& require() const;

 private:
  ObjectRef object_;
  T* ptr_ = nullptr;
};

[[noreturn]] void throwEmptyReference(const std::string* label);

}  // namespace md

#include "platform/core/component.h"

namespace md {
template <class T>
ComponentRef<T>::ComponentRef(T* component)
    : object_(component ? &static_cast<Component*>(component)->object() : nullptr), ptr_(component) {}

template <class T>
T& ComponentRef<T>::require() const {
  T* c = get();
  if (!c) throwEmptyReference(object_.label());
  return *c;
}
}  // namespace md
