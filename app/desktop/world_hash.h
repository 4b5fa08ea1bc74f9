// A fingerprint of the world's state after a frame, for replays: two runs that agree on it
// frame by frame played the same game. It covers the open scene, the clocks, every rigid
// body's pose and velocity, every wallet's balance and every key the run has stored.
#pragma once

#include <cstdint>
#include <string>

namespace md {
class World;
class TrackingStore;
}  // namespace md

namespace app {

/// The fingerprint (FNV-1a, 64 bits) of `world` and what `store` has had written.
uint64_t worldHash(const md::World& world, const md::TrackingStore& store);
/// Sixteen hexadecimal digits.
std::string hashText(uint64_t hash);

}  // namespace app
