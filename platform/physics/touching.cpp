// Whether two objects touch: read from the contacts the last step found and reported.
#include "platform/core/object.h"
#include "platform/physics/physics_impl.h"

namespace md {

bool PhysicsWorld::touching(const SceneObject& a, const SceneObject& b) const {
  const Impl& m = *impl_;
  auto within = [&](const Side& s, const SceneObject& root) {
    const ColliderEntry* e = m.collider(s);
    return e && e->collider->object().isDescendantOf(root);
  };
  auto joins = [&](const Side& x, const Side& y) {
    return (within(x, a) && within(y, b)) || (within(x, b) && within(y, a));
  };
  // A solid pair seen at the last step, or resting asleep since it was last seen.
  auto restedSince = [&](const Side& s, uint64_t since) {
    const ColliderEntry* e = m.collider(s);
    const BodyEntry* body = e ? m.body(e->body) : nullptr;
    if (!body) return e != nullptr;
    return (body->awakeStep == m.steps ? body->awakeBefore : body->awakeStep) <= since;
  };
  for (const auto& [key, t] : m.touching)
    if (joins(t.side[0], t.side[1]) &&
        (t.lastSeen == m.steps || (restedSince(t.side[0], t.lastSeen) && restedSince(t.side[1], t.lastSeen))))
      return true;
  for (const TriggerContact& t : m.contacts)
    if (joins(t.side[0], t.side[1])) return true;
  return false;
}

}  // namespace md
