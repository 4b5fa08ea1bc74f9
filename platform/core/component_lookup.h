// Finding components by type: the world keeps every live component in a list per type
// (World::componentsOf), so these walk only the components of the type asked for, never
// every object of the scene.
#pragma once

#include "platform/core/object.h"
#include "platform/core/world.h"

namespace md {

/// The first component of type T, in creation order, whose object is active in the
/// hierarchy and that `accept` takes; null when there is none.
template <class T, class Accept>
T* firstActiveWhere(const World& world, Accept&& accept) {
  const TypeInfo* type = world.registry().find(typeid(T));
  if (!type) return nullptr;
  for (Component* c : world.componentsOf(*type)) {
    if (!c->object().activeInHierarchy()) continue;
    auto* t = static_cast<T*>(c);
    if (accept(*t)) return t;
  }
  return nullptr;
}

/// The first component of type T in the scene whose object is active in the hierarchy.
template <class T>
T* firstActive(const World& world) {
  return firstActiveWhere<T>(world, [](const T&) { return true; });
}

/// The first component of type T on `root` or one of its descendants whose object is
/// active in the hierarchy.
template <class T>
T* firstActiveIn(const SceneObject& root) {
  return firstActiveWhere<T>(root.world(), [&root](const T& c) { return c.object().isDescendantOf(root); });
}

}  // namespace md
