/*
 * Takes the cargo run out of a scene when the player's vehicle has no LoadWatermelon. The check is
 * made once, in onStart, so a vehicle swapped in later is not examined.
 */
#include "game/missions/cargo_needs_bed.h"

#include "game/missions/cargo_names.h"
#include "game/missions/load_watermelon.h"
#include "game/scene_names.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

namespace game {

void CargoNeedsBed::describe(md::TypeBuilder<CargoNeedsBed>& t) {
  t.about("A cargo run needs a load bed: once before the first frame, when the vehicle tagged \"Player\" carries no "
          "LoadWatermelon, hides \"Load1\" ... \"Load4\", \"Deliver\" and the trip lines.");
  t.fields("trip", &CargoNeedsBed::trip, "")
      .doc("HUD objects showing what only the cargo kit counts (the odometer and its label), hidden with the markers");
}

void CargoNeedsBed::onStart() {
  const md::SceneObject* player = world().findWithTag(kPlayerTag);
  // With no tagged player there is nothing to judge, and the markers stay shown.
  if (!player || player->get<LoadWatermelon>()) return;
  // Each lookup may come back empty, so a scene can have fewer than four load points.
  for (int n = 1; n <= kLoadPoints; ++n)
    if (md::SceneObject* load = world().find(loadName(n))) load->setActive(false);
  if (md::SceneObject* deliver = world().find(kDeliverTag)) deliver->setActive(false);
  for (int n = 1; n <= kTripLines; ++n)
    if (md::SceneObject* line = trip[n].get()) line->setActive(false);
}

}  // namespace game
