#include "platform/register_platform.h"

#include "platform/animation/pose_animation.h"
#include "platform/audio/audio_source.h"
#include "platform/core/registry.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/drag_area.h"
#include "platform/ui/key_shortcut.h"
#include "platform/ui/text.h"

namespace md {

void registerPhysicsTypes(TypeRegistry& registry);  // platform/physics/register_physics.cpp
void registerVehicleTypes(TypeRegistry& registry);  // platform/vehicle/register_vehicle.cpp
void registerViewTypes(TypeRegistry& registry);     // platform/view/register_view.cpp

void registerPlatformTypes(TypeRegistry& registry) {
  registry.add<Text>("Text");
  registry.add<Button>("Button");
  registry.add<DragArea>("DragArea");
  registry.add<KeyShortcut>("KeyShortcut");
  registry.add<AudioSource>("AudioSource");
  registry.add<Camera>("Camera");
  registry.add<MeshRenderer>("MeshRenderer");
  registry.add<PoseAnimation>("PoseAnimation");
  registerPhysicsTypes(registry);
  registerVehicleTypes(registry);
  registerViewTypes(registry);
}

}  // namespace md
