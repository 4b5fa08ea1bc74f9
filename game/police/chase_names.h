// The tags the police chase's rules look up in its scene, written once.
#pragma once

namespace game {

/// The police cars.
inline constexpr const char* kPoliceTag = "Police";
/// The chase's on-screen UI, carrying its wallet.
inline constexpr const char* kChaseCanvasTag = "Canvas";
/// The player camera rig.
inline constexpr const char* kCameraRigTag = "Cam";

}  // namespace game
