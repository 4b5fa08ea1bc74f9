// The names and tags the cargo run relies on in a scene.
#pragma once

#include <string>
#include <string_view>

#include "game/scene_names.h"

namespace game {

/// Load points are numbered 1 to 4: "Load1" ... "Load4" name each marker and tag its trigger.
inline constexpr int kLoadPoints = 4;
/// The stem of the load points' names and tags.
inline std::string loadStem() { return "Load"; }
/// "Load<n>", the name and trigger tag of load point n.
inline std::string loadName(int n) { return loadStem() + std::to_string(n); }
/// The load point a tag belongs to (1 to 4), or 0 for any other tag; compared exactly.
inline int loadPointOf(std::string_view tag) {
  for (int n = 1; n <= kLoadPoints; ++n)
    if (tag == loadName(n)) return n;
  return 0;
}
/// True for "Load1" ... "Load4".
inline bool isLoadTag(std::string_view tag) { return loadPointOf(tag) != 0; }

/// The trigger that fills the vehicle's load bed.
inline constexpr std::string_view kLoadBedTag = "BackTruck";
/// Where new cargo appears, above the load bed.
inline constexpr std::string_view kSpawnPointName = "SpawnWatermelon1";

}  // namespace game
