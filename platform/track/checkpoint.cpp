#include "platform/track/checkpoint.h"

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/track/kill_plane.h"

namespace md {

void Checkpoint::describe(TypeBuilder<Checkpoint>& t) {
  t.about("A trigger across the track: a body driving through it is put back here when it falls below a KillPlane.");
  t.field("lift", &Checkpoint::lift).doc("metres above this object at which a fallen body is put back, 0 to 10");
  t.validate([](const Checkpoint& c) -> std::string {
    if (!(c.lift >= 0 && c.lift <= 10)) return "field 'lift' must be 0 to 10, not " + std::to_string(c.lift);
    return {};
  });
}

void Checkpoint::onTriggerEnter(Collider& other) {
  // The body's object is what falls and is put back (a wheel or a bed is only part of it).
  RigidBody* body = other.attachedBody();
  SceneObject& mover = body ? body->object() : other.object();
  const TypeInfo* planes = world().registry().find(typeid(KillPlane));
  if (!planes) return;
  for (Component* c : world().componentsOf(*planes))
    if (c->isLive()) static_cast<KillPlane*>(c)->passed(mover, *this);
}

}  // namespace md
