/*
 * Aims an object at the delivery marker. The lookup by name happens only on enabling; onUpdate
 * reuses that reference but reads the marker's position each time, so a marker that moves is still
 * followed.
 */
#include "game/missions/arrow.h"

#include "game/missions/cargo_names.h"
#include "platform/core/world.h"

namespace game {

void Arrow::describe(md::TypeBuilder<Arrow>& t) {
  t.about("A direction arrow: points its forward axis at the delivery marker every frame.");
  t.field("Deliver", &Arrow::Deliver).doc("the delivery marker; found by the name \"Deliver\" when switched on");
  t.looksUp(md::Lookup::name(kDeliverTag, "the delivery point the arrow turns to").onlyOne());
}

void Arrow::onEnable() {
  if (md::SceneObject* marker = world().find(kDeliverTag)) Deliver = marker;
}

void Arrow::onUpdate() {
  if (const md::SceneObject* marker = Deliver.get()) object().lookAt(marker->position());
}

}  // namespace game
