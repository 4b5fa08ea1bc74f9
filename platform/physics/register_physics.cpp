#include "platform/core/registry.h"

namespace md {

void registerPhysicsTypes(TypeRegistry& registry) { (void)registry; }

}  // namespace md
