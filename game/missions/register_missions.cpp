#include "game/missions/level_int.h"
#include "platform/core/registry.h"

namespace game {

void registerMissionsTypes(md::TypeRegistry& registry) { registry.add<Level_int>("Level_int"); }

}  // namespace game
