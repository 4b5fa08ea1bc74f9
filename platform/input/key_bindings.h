// What each key name the game's controls read answers to: the player's bindings for the
// driving actions (keys.* player settings) and the game controller's buttons, which are fixed.
#pragma once

#include "platform/core/input_state.h"

namespace md {

class PlayerSettings;

/// The bindings for `settings` (null: the defaults): throttle, brake, steering, handbrake,
/// reset, look-back, camera and pause on the player's keys, and the pad's buttons beside them
/// (A handbrake and Enter, B look back, X reset, Y camera, Start pause, the d-pad as arrows).
InputState::Bindings keyBindings(const PlayerSettings* settings);

}  // namespace md
