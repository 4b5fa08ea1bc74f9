#include "platform/core/registry.h"

namespace game {

void registerMissionsTypes(md::TypeRegistry& registry) { (void)registry; }

}  // namespace game
