// A turntable: turns its object about its own up axis by a fixed angle every frame. The
// angle is per frame, not per second, so it keeps turning while the game is paused.
#pragma once

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace game {

class Rotate : public md::Component {
 public:
  /// Scene-file fields:
  ///   "rotatespeed"  number  turn per frame in units of 180 degrees (0.02 is 3.6 degrees a
  ///                          frame; negative turns the other way), -2..2       default 0.02
  static void describe(md::TypeBuilder<Rotate>& t);

  /// Turns by rotatespeed x 180 degrees about the object's own up axis.
  void onUpdate() override;

  float rotatespeed = 0.02f;
};

}  // namespace game
