// The scene's binding between the spawned vehicle and the camera rig: before the first
// frame it gives the rig the shown object tagged "Player" (the vehicle LoadCarSelected
// copied while the scene was built) as its target. A scene where no vehicle was spawned
// leaves the rig without one: it stays where the scene put it.
#pragma once

#include "game/camera/swipe_camera.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/registry.h"

namespace game {

class PlayerCameraTarget : public md::Component {
 public:
  /// Scene-file fields are documented at registration (docs/components.md).
  static void describe(md::TypeBuilder<PlayerCameraTarget>& t);

  /// Sets the rig's target to the spawned vehicle.
  void onStart() override;

  md::ComponentRef<SwipeCamera> rig;
};

}  // namespace game
