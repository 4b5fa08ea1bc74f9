// One piece of a player's input as the desktop takes it from SDL, before it reaches the
// world: a key, a pointer going down, moving or up at a screen point, or the window taking
// a new size. The live game and replays both apply these, so a replay feeds the game
// exactly what the player did; replay files store them as text (docs/replay.md).
#pragma once

#include <optional>
#include <string>

#include "platform/core/math.h"

namespace md {
class World;
class PointerRouter;
}  // namespace md

namespace app {

struct InputLine {
  enum class Kind { Key, PointerDown, PointerMove, PointerUp, Screen, Axis };
  Kind kind = Kind::Key;
  std::string key;   ///< Key: a name from docs/input.md; Axis: "throttle", "brake" or "steer"
  bool down = false; ///< Key: down or up
  int pointer = 0;   ///< pointers: 0 the mouse, 1.. fingers
  md::Vec2 at{0, 0}; ///< pointers: window coordinates; Screen: the new width and height; Axis: x the value
};

/// Feeds the line to the world's input (keys) or through the router (pointers, size).
void apply(const InputLine& line, md::World& world, md::PointerRouter& router);
/// The line as a replay file writes it: "key W down", "pointer down 0 640 360", "screen 1280 720",
/// "axis throttle 0.75".
std::string format(const InputLine& line);
/// Reads a line written by format(); nullopt when the words are not one, with `why` told.
std::optional<InputLine> parseInputLine(const std::string& text, std::string& why);

}  // namespace app
