#include "game/missions/pick_up.h"

#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"

namespace game {

namespace {
constexpr const char* kHoldPointTag = "Dest";
constexpr const char* kHoldPointName = "TheDest";
}  // namespace

void PickUp::describe(md::TypeBuilder<PickUp>& t) {
  t.about("An object picked up by pressing on it: held at the hold point tagged \"Dest\" while pressed, dropped "
          "under gravity on release. Its object needs a collider and a rigid body.");
  t.field("TheDest", &PickUp::TheDest).doc("the hold point; refreshed every frame with the object tagged \"Dest\"");
  t.field("carrying", &PickUp::carrying).doc("the object is being held");
  // Only a vehicle with a load bed carries the hold point; a press without one does nothing.
  t.looksUp(md::Lookup::tag(kHoldPointTag, "the hold point of picked-up objects").onlyOne().whereThereIsOne());
  t.looksUp(md::Lookup::name(kHoldPointName, "the hold point picked-up objects ride on")
                .alsoTagged(kHoldPointTag)
                .onlyOne()
                .whereThereIsOne());
}

void PickUp::onPointerDown(const md::PointerEvent& /*event*/) {
  md::World& w = world();
  // Pressed before its first frame, the hold point is looked up now.
  if (!TheDest) TheDest = w.findWithTag(kHoldPointTag);
  const md::SceneObject* hold = TheDest.get();
  if (!hold) return;
  setColliders(false);
  if (auto* body = object().get<md::RigidBody>()) {
    body->setUseGravity(false);
    // At rest, so the steps between two frames do not carry it off the hold point.
    body->setVelocity({0, 0, 0});
  }
  object().setPosition(hold->position());
  // The parent is found by name, the position by tag. With no object of that name the parent stays
  // as it was, and onUpdate alone keeps the object in place.
  if (md::SceneObject* parent = w.find(kHoldPointName)) object().setParent(parent, true);
  carrying = true;
}

void PickUp::onPointerUp(const md::PointerEvent& /*event*/) {
  // A press that found no hold point changed nothing, so its release has nothing to undo.
  if (!carrying) return;
  carrying = false;
  setColliders(true);
  if (auto* body = object().get<md::RigidBody>()) body->setUseGravity(true);
  object().setParent(nullptr, true);
}

void PickUp::onUpdate() {
  if (carrying) {
    if (const md::SceneObject* hold = TheDest.get()) object().setPosition(hold->position());
  }
  TheDest = world().findWithTag(kHoldPointTag);
}

// An object may carry several colliders; the cast gives null for other components, which are
// skipped.
void PickUp::setColliders(bool on) {
  for (const auto& c : object().components())
    if (auto* collider = dynamic_cast<md::Collider*>(c.get())) collider->setEnabled(on);
}

}  // namespace game
