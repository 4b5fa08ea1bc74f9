/*
 * Fills one registry with the engine's component types, each under a fixed name. The UI, audio,
 * rendering and other types whose headers are included here are added directly; physics, track,
 * vehicle and view types come from four functions defined elsewhere, which receive the same
 * registry. Code such as Camera::views later finds a type here by its typeid, so registration has
 * to come before those lookups.
 */
#include "platform/register_platform.h"

#include "platform/adview/ad_screen.h"
#include "platform/animation/pose_animation.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/engine_sound.h"
#include "platform/core/registry.h"
#include "platform/render/camera.h"
#include "platform/render/directional_light.h"
#include "platform/render/headlights.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/sky.h"
#include "platform/render/smooth_follow.h"
#include "platform/device/application.h"
#include "platform/ui/player_setting.h"
#include "platform/render/wheel_trail.h"
#include "platform/ui/button.h"
#include "platform/ui/menu_focus.h"
#include "platform/ui/panel.h"
#include "platform/ui/drag_area.h"
#include "platform/ui/key_shortcut.h"
#include "platform/ui/mirror_frame.h"
#include "platform/ui/text.h"
#include "platform/ui/timed_notice.h"
#include "platform/ui/ui_rect.h"

namespace md {

// Declared by hand, not through headers, so each signature must match its definition or the link
// fails.
void registerPhysicsTypes(TypeRegistry& registry);  // platform/physics/register_physics.cpp
void registerTrackTypes(TypeRegistry& registry);    // platform/track/register_track.cpp
void registerVehicleTypes(TypeRegistry& registry);  // platform/vehicle/register_vehicle.cpp
void registerViewTypes(TypeRegistry& registry);     // platform/view/register_view.cpp

void registerPlatformTypes(TypeRegistry& registry) {
  registry.add<Text>("Text");
  registry.add<Button>("Button");
  registry.add<UIRect>("UIRect");
  registry.add<Panel>("Panel");
  registry.add<MirrorFrame>("MirrorFrame");
  registry.add<AudioSource>("AudioSource");
  registry.add<EngineSound>("EngineSound");
  registry.add<DragArea>("DragArea");
  registry.add<KeyShortcut>("KeyShortcut");
  registry.add<MenuFocus>("MenuFocus");
  registry.add<PlayerSetting>("PlayerSetting");
  registry.add<Application>("Application");
  registry.add<TimedNotice>("TimedNotice");
  registry.add<AdScreen>("AdScreen");
  // Without this entry Camera::views and rearView find no type, and Camera::main returns null even
  // when cameras exist.
  registry.add<Camera>("Camera");
  // DrawList looks this type up when it restarts for a world; unregistered, it watches nothing and
  // gathers no meshes.
  registry.add<MeshRenderer>("MeshRenderer");
  registry.add<DirectionalLight>("DirectionalLight");
  registry.add<Sky>("Sky");
  registry.add<Headlights>("Headlights");
  registry.add<WheelTrail>("WheelTrail");
  registry.add<SmoothFollow>("SmoothFollow");
  registry.add<PoseAnimation>("PoseAnimation");
  registerPhysicsTypes(registry);
  registerTrackTypes(registry);
  registerVehicleTypes(registry);
  registerViewTypes(registry);
}

}  // namespace md
