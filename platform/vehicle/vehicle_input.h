// The player's hands on a Vehicle: every frame, before the physics step, it reads the
// world's input state (keys and the on-screen driving controls) and sets the vehicle's
// controls.
//
//   W / Up        throttle            S / Down     brake, then reverse
//   A / Left      steer left          D / Right    steer right
//   Space         handbrake           R            reset upright
//
// The on-screen controls are Buttons found by name every frame (a control hidden with its
// canvas simply counts as not held): held, each acts like its key; a press of the reset
// control puts the vehicle back on its wheels.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace md {

class Button;

class VehicleInput : public Component {
 public:
  /// Scene-file fields (the names of the on-screen Buttons) are documented at registration.
  static void describe(TypeBuilder<VehicleInput>& t);

  /// Reads this frame's input and sets the controls of the Vehicle on the same object,
  /// before the physics step, so that a key acts in the frame it is pressed.
  void onBeforePhysics() override;
  /// Lets go of everything: a vehicle whose input is switched off keeps no throttle.
  void onDisable() override;

  std::string accelerator = "Accelerator";
  std::string brake = "BrakePedal";
  std::string left = "SteerLeft";
  std::string right = "SteerRight";
  std::string handbrake = "HandbrakeButton";
  std::string reset = "ResetButton";

 private:
  bool held(const std::string& control) const;
  bool resetHeld_ = false;
};

}  // namespace md
