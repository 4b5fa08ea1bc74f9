// The chase intro: the player camera and the on-screen UI stay hidden while an intro
// camera flies its path, come back after 2.8 s, and 1 s later the police car starts to
// drive on its own and the intro's object goes.
#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/registry.h"
#include "platform/core/routine.h"

namespace game {

class PolicChaseAnimation : public md::Component {
 public:
  /// Fields are documented at registration (docs/components.md).
  static void describe(md::TypeBuilder<PolicChaseAnimation>& t);

  /// The intro start: finds the camera rig, the UI and a police car, hides the first two
  /// and starts the intro sequence.
  void onStart() override;

  md::ObjectRef GameCamera;
  md::ObjectRef GameCanvas;
  md::ObjectRef PoliceCar;
  md::ObjectRef FirstCamAnim;

 private:
  /// Shows the intro camera for 2.8 s, brings the camera rig and the UI back, and after
  /// another second releases the police car and removes this object.
  md::Routine FirstCamAnimation();
};

}  // namespace game
