#include "platform/register_platform.h"

#include "platform/audio/audio_source.h"
#include "platform/core/registry.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace md {

void registerPhysicsTypes(TypeRegistry& registry);  // platform/physics/register_physics.cpp
void registerVehicleTypes(TypeRegistry& registry);  // platform/vehicle/register_vehicle.cpp

void registerPlatformTypes(TypeRegistry& registry) {
  registry.add<Text>("Text");
  registry.add<Button>("Button");
  registry.add<AudioSource>("AudioSource");
  registry.add<MeshRenderer>("MeshRenderer");
  registerPhysicsTypes(registry);
  registerVehicleTypes(registry);
}

}  // namespace md
