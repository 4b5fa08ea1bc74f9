// A camera: what a view of the world is drawn with. Headless it is data the game reads and
// writes (the camera rig eases its field of view, the top view switches it to orthographic);
// the desktop front-end draws each shown camera into its viewport, lower depth first.
#pragma once

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace md {

/// A part of the screen, as fractions of its width and height from the top-left corner.
struct ViewRect {
  float x = 0, y = 0, width = 1, height = 1;
  bool operator==(const ViewRect&) const = default;
};

class Camera : public Component {
 public:
  /// Scene-file fields are documented at registration (docs/components.md).
  static void describe(TypeBuilder<Camera>& t);

  /// The problem with the fields, or empty when they are sound.
  std::string check() const;

  float fieldOfView = 60;
  bool orthographic = false;
  float orthographicSize = 5;
  float nearClip = 0.3f;
  float farClip = 1000;
  ViewRect viewport;
  int32_t depth = 0;
};

}  // namespace md
