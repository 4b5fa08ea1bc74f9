// The sunlight of a scene: one directional light shining along its object's forward axis,
// with the ambient light that fills the shadows. A scene without one is lit by the defaults.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"

namespace md {

/// How the sun lights a scene; a scene without a DirectionalLight gets these values.
struct Sunlight {
  Color color{1.0f, 0.96f, 0.88f, 1};
  float intensity = 1;
  Color ambient{0.42f, 0.46f, 0.55f, 1};
  bool shadows = true;
};

class DirectionalLight : public Component {
 public:
  /// Scene-file fields are documented at registration (docs/components.md).
  static void describe(TypeBuilder<DirectionalLight>& t);

  Sunlight light;
};

}  // namespace md
