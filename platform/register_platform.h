// The engine's own component types, registered in one table.
#pragma once

namespace md {
class TypeRegistry;
/// Registers every component type of the engine layer (UI, audio, physics).
void registerPlatformTypes(TypeRegistry& registry);
}  // namespace md
