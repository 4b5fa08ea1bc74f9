// Names and tags that rules of more than one subsystem look up in the scenes, written once.
// Each component declares the lookups it makes in its describe() (docs/scene-contract.md).
#pragma once

namespace game {

/// The player's vehicle: the vehicle templates carry this tag.
inline constexpr const char* kPlayerTag = "Player";
/// The HUD canvas carrying the wallet that stored coins and deliveries pay into, and the ads.
inline constexpr const char* kHudWalletName = "HudCanvas2";
/// The delivery marker's name and its trigger's tag.
inline constexpr const char* kDeliverTag = "Deliver";

}  // namespace game
