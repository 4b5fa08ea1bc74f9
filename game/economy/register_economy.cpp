#include "platform/core/registry.h"

namespace game {

void registerEconomyTypes(md::TypeRegistry& registry) { (void)registry; }

}  // namespace game
