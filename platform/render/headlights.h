// A pair of headlights on a vehicle: two spotlights ahead of its object (along +z), drawn by
// the renderer as light on what they reach, fading with distance and towards the edge of
// their cone. Headless it is data. The renderer draws the first four shown pairs.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"

namespace md {

class Headlights : public Component {
 public:
  /// Scene-file fields are documented at registration (docs/components.md).
  static void describe(TypeBuilder<Headlights>& t);

  Vec3 offset{0, 0.7f, 2.2f};  ///< the midpoint between the lamps, in the object's axes
  float spacing = 1.4f;         ///< metres between the two lamps
  float range = 28;             ///< metres the light reaches
  float angle = 28;             ///< half-angle of each cone, degrees
  float intensity = 1.2f;
  Color color{1, 0.95f, 0.82f, 1};
};

}  // namespace md
