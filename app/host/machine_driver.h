// The machine driver: an automatic driver put at the wheel of a vehicle to drive one of the
// routes stored with the scenes (the `drive` command of scenario scripts, the benchmarks).
#pragma once

#include <string>

#include "platform/core/object.h"

namespace app {

/// Switches off the vehicle's player input and lets its VehicleAI (added when it has none)
/// drive the children of `route` in order, once, at `cruise` km/h slowing to `corner` km/h
/// for a right angle. Returns what is wrong instead (no Vehicle, no waypoints, speeds out
/// of range), or empty when it drives.
std::string takeTheWheel(md::SceneObject& vehicle, md::SceneObject& route, float cruise, float corner);

}  // namespace app
