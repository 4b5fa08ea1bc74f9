// The sky and the fog of a scene: a gradient behind everything, and distance fog that
// fades the world into the horizon colour. A scene without one gets the defaults.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"

namespace md {

/// How the sky and fog look; a scene without a Sky gets these values.
struct SkyLook {
  Color top{0.24f, 0.47f, 0.85f, 1};
  Color horizon{0.72f, 0.83f, 0.94f, 1};
  Color ground{0.36f, 0.38f, 0.36f, 1};
  float fogStart = 120;
  float fogEnd = 420;
};

class Sky : public Component {
 public:
  /// Scene-file fields are documented at registration (docs/components.md).
  static void describe(TypeBuilder<Sky>& t);

  SkyLook look;
};

}  // namespace md
