#include "game/register_game.h"

#include "platform/core/registry.h"

namespace game {

void registerGameTypes(md::TypeRegistry& registry) { (void)registry; }

}  // namespace game
