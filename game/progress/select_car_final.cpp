#include "game/progress/select_car_final.h"

#include <string>

#include "platform/core/world.h"

namespace game {

void SelectCarFinal::describe(md::TypeBuilder<SelectCarFinal>& t) {
  t.field("SelectCarFinalInt", &SelectCarFinal::SelectCarFinalInt);
  for (int32_t n = 1; n <= 8; ++n)
    t.op("SelectVehicle" + std::to_string(n) + "Final", [n](SelectCarFinal& c) { c.selectVehicle(n); });
}

void SelectCarFinal::onCreate() {
  // Counted first: the older holder keeps the player's choice, and this one, a fresh copy
  // from the scene file, goes with its scene rather than being kept.
  if (world().componentsOf(type()).size() >= 2) {
    world().remove(object());
    return;
  }
  world().keepAcrossScenes(object());
}

}  // namespace game
