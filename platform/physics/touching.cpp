// Whether two objects touch: read from the contacts the last step found and reported.
#include "platform/core/object.h"
#include "platform/physics/physics_impl.h"

namespace md {

bool PhysicsWorld::touching(const SceneObject& a, const SceneObject& b) const {
  const Impl& m = *impl_;
  auto within = [&](uint64_t id, const SceneObject& root) {
    auto it = m.colliders.find(id);
    return it != m.colliders.end() && it->second->collider->object().isDescendantOf(root);
  };
  auto joins = [&](const PairKey& k) {
    return (within(k.a, a) && within(k.b, b)) || (within(k.a, b) && within(k.b, a));
  };
  for (const PairKey& k : m.touching)
    if (joins(k)) return true;
  for (const TriggerContact& t : m.contacts)
    if (joins(t.key)) return true;
  return false;
}

}  // namespace md
