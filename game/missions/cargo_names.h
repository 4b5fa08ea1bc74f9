// The names and tags the cargo run relies on in a scene.
#pragma once

#include <string>
#include <string_view>

namespace game {

/// Load points are numbered 1 to 4: "Load1" ... "Load4" name each marker and tag its trigger.
inline constexpr int kLoadPoints = 4;
/// "Load<n>", the name and trigger tag of load point n.
inline std::string loadName(int n) { return "Load" + std::to_string(n); }
/// The load point a tag belongs to (1 to 4), or 0 for any other tag; compared exactly.
inline int loadPointOf(std::string_view tag) {
  for (int n = 1; n <= kLoadPoints; ++n)
    if (tag == loadName(n)) return n;
  return 0;
}
/// True for "Load1" ... "Load4".
inline bool isLoadTag(std::string_view tag) { return loadPointOf(tag) != 0; }

/// The delivery marker's name and its trigger's tag.
inline constexpr std::string_view kDeliverTag = "Deliver";
/// The trigger that fills the vehicle's load bed.
inline constexpr std::string_view kLoadBedTag = "BackTruck";
/// The player's vehicle.
inline constexpr std::string_view kPlayerTag = "Player";
/// Where new cargo appears, above the load bed.
inline constexpr std::string_view kSpawnPointName = "SpawnWatermelon1";
/// The UI object carrying the wallet the cargo pieces pay into.
inline constexpr std::string_view kCargoWalletName = "HudCanvas2";

}  // namespace game
