/*
 * Enters the eight progress component types into the registry, each under a string equal to its
 * class name; registerGameTypes calls the one function here while it fills the table for the whole
 * game.
 */
#include "game/progress/links.h"
#include "game/progress/load_car_selected.h"
#include "game/progress/open_level.h"
#include "game/progress/pause_code.h"
#include "game/progress/select_car.h"
#include "game/progress/select_car_final.h"
#include "game/progress/stops_time.h"
#include "game/progress/tutorial.h"
#include "platform/core/registry.h"

namespace game {

void registerProgressTypes(md::TypeRegistry& registry) {
  registry.add<OpenLevel>("OpenLevel");
  registry.add<PauseCode>("PauseCode");
  registry.add<SelectCarFinal>("SelectCarFinal");
  registry.add<SelectCar>("SelectCar");
  registry.add<LoadCarSelected>("LoadCarSelected");
  registry.add<Tutorial>("Tutorial");
  registry.add<Links>("Links");
  registry.add<StopsTime>("StopsTime");
}

}  // namespace game
