// A turntable: turns its object about its own up axis by a fixed angle every frame. The
// angle is per frame, not per second, so it keeps turning while the game is paused.
#pragma once

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace game {

class Rotate : public md::Component {
 public:
  /// Scene-file fields are documented at registration (docs/components.md).
  static void describe(md::TypeBuilder<Rotate>& t);

  /// Turns by rotatespeed x 180 degrees about the object's own up axis.
  void onUpdate() override;

  float rotatespeed = 0.02f;
};

}  // namespace game
