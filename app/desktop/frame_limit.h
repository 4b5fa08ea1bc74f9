#pragma once
// How many frames a second the desktop loop keeps to when it does not wait for vsync.
#include "platform/core/settings.h"

namespace app {

/// Frames a second the loop keeps to without vsync when nothing says otherwise.
constexpr int kShippedFrameLimit = 144;

/// `display.maxFrameRate`: a whole number of frames a second from 30 to 1000, or "none" (0:
/// no limit; for measuring what the machine can draw). Throws naming the setting when it is
/// of another form.
int frameLimitSetting(const md::Settings& settings);

/// Seconds the loop should still wait after a frame that took `spent` seconds, under `limit`
/// frames a second (0: none).
double frameWait(int limit, double spent);

}  // namespace app
