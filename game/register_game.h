// Every component type of the game rules, registered in one table.
#pragma once

namespace md {
class TypeRegistry;
}

namespace game {
/// Registers every game component type under the names the scenes use.
void registerGameTypes(md::TypeRegistry& registry);
}  // namespace game
