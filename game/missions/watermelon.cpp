/*
 * Ties a cargo piece to the player's vehicle through trigger contacts: entering a load-bed
 * collider reparents it, and leaving one starts a timed removal. Falling back into the bed does
 * not stop a removal already started, since nothing here keeps a hold on the routine.
 */
#include "game/missions/watermelon.h"

#include "game/missions/cargo_names.h"
#include "platform/core/device.h"
#include "platform/core/fault.h"
#include "platform/core/world.h"

namespace game {

void Watermelon::describe(md::TypeBuilder<Watermelon>& t) {
  t.about("A cargo piece: rides with the player's vehicle once it falls into the load bed; leaving the bed vibrates "
          "the device once and removes the piece 3 s later.");
  t.looksUp(md::Lookup::tag(kPlayerTag, "the vehicle whose load bed it falls into").mustBeShown().onlyOne());
}

void Watermelon::onTriggerEnter(md::Collider& other) {
  if (other.object().tag() != kLoadBedTag) return;
  md::SceneObject* vehicle = world().findWithTag(kPlayerTag);
  if (!vehicle) throw md::Fault("no shown object is tagged \"Player\" to carry the piece");
  // Keeping the world pose lets the piece stay where it landed instead of jumping when its parent
  // changes.
  object().setParent(vehicle, true);
}

void Watermelon::onTriggerExit(md::Collider& other) {
  if (other.object().tag() != kLoadBedTag) return;
  world().services().device->vibrate();
  start(removeLater());
}

md::Routine Watermelon::removeLater() {
  co_await md::waitSeconds(kLostSeconds);
  world().remove(object());
}

}  // namespace game
