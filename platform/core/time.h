// The engine's clocks. Game time counts from program start, scaled by the time scale,
// and is never reset by a scene change.
#pragma once

#include <cstdint>

namespace md {

struct Time {
  double gameTime = 0;           ///< seconds since start, scaled; stands still while paused
  double unscaledTime = 0;       ///< seconds since start, ignoring the time scale
  float deltaTime = 0;           ///< scaled length of the current frame
  float unscaledDeltaTime = 0;   ///< real length of the current frame
  float timeScale = 1;           ///< global; outlives scene changes
  uint64_t frame = 0;            ///< number of the current frame, 1 for the first
  float interpolation = 0;       ///< game time past the last physics step, in steps (0..1), set at the render snapshot
};

}  // namespace md
