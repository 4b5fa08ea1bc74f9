#include "platform/core/registry.h"

namespace game {

void registerProgressTypes(md::TypeRegistry& registry) { (void)registry; }

}  // namespace game
