/*
 * Builds the game's component table by adding EventNote itself and then passing the same registry
 * through eight subsystem functions in turn. Those are declared here rather than included from
 * headers, so a new subsystem needs both a declaration and a call, and a call without a definition
 * fails only at link time.
 */
#include "game/register_game.h"

#include "game/event_note.h"
#include "platform/core/registry.h"

namespace game {

// Each subsystem registers its own components (game/<subsystem>/register_<subsystem>.cpp).
void registerProgressTypes(md::TypeRegistry& registry);
void registerEconomyTypes(md::TypeRegistry& registry);
void registerMissionsTypes(md::TypeRegistry& registry);
void registerCameraTypes(md::TypeRegistry& registry);
void registerGarageTypes(md::TypeRegistry& registry);
void registerPoliceTypes(md::TypeRegistry& registry);
void registerAdsTypes(md::TypeRegistry& registry);
void registerHudTypes(md::TypeRegistry& registry);

void registerGameTypes(md::TypeRegistry& registry) {
  registry.add<EventNote>("EventNote");
  registerProgressTypes(registry);
  registerEconomyTypes(registry);
  registerMissionsTypes(registry);
  registerCameraTypes(registry);
  registerGarageTypes(registry);
  registerPoliceTypes(registry);
  registerAdsTypes(registry);
  registerHudTypes(registry);
}

}  // namespace game
