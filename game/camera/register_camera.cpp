/*
 * Adds the camera component classes to the registry it is handed, each under its own class name
 * and independent of the order of calls.
 */
#include "game/camera/mirror_activate.h"
#include "game/camera/player_camera_target.h"
#include "game/camera/rotate.h"
#include "game/camera/swipe_camera.h"
#include "platform/core/registry.h"

namespace game {

void registerCameraTypes(md::TypeRegistry& registry) {
  registry.add<SwipeCamera>("SwipeCamera");
  registry.add<PlayerCameraTarget>("PlayerCameraTarget");
  registry.add<MirrorActivate>("MirrorActivate");
  registry.add<Rotate>("Rotate");
}

}  // namespace game
