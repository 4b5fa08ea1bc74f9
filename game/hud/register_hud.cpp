/*
 * Makes the two driving HUD components known to the registry under their type names.
 */
#include "game/hud/cargo_status.h"
#include "game/hud/speedometer.h"
#include "platform/core/registry.h"

namespace game {

void registerHudTypes(md::TypeRegistry& registry) {
  registry.add<Speedometer>("Speedometer");
  registry.add<CargoStatus>("CargoStatus");
}

}  // namespace game
