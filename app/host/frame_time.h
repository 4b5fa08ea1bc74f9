// The frame time the game's loops hand to a frame: measured, then clamped, so a stall (a
// debugger, a hidden browser tab) does not make the game jump. The desktop and web loops share it.
#pragma once

#include <algorithm>

namespace app {

/// A frame that took longer counts as this long.
inline constexpr float kMaxFrameTime = 0.1f;
/// And one that took no measurable time as this.
inline constexpr float kMinFrameTime = 0.0001f;

/// `seconds` measured since the last frame, clamped for the frame.
inline float clampFrameTime(double seconds) {
  return std::clamp(static_cast<float>(seconds), kMinFrameTime, kMaxFrameTime);
}

}  // namespace app
