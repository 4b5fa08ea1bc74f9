// A roadside view point: a fixed spot from which a camera watches the player's vehicle go by.
// While its tracking switch is on it aims at the vehicle every frame, and when the vehicle
// has got farther than `maxDistance` it moves ahead of it: `aheadDistance` metres along the
// way the vehicle is going, `sideOffset` metres to one side (left and right in turn, as a
// road-side camera crew would stand), `height` metres up. So the vehicle drives towards the
// view, past it and away, and then the view jumps ahead again.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/registry.h"

namespace md {

class FixedViewPoint : public Component {
 public:
  /// Scene-file fields are documented at registration (docs/components.md).
  static void describe(TypeBuilder<FixedViewPoint>& t);

  /// While tracking: moves ahead of the vehicle when it is too far, then aims at it.
  void onUpdate() override;

  /// Switches tracking on or off; switched on, the point repositions and aims at once.
  void setTracking(bool on);
  /// The vehicle watched now (the target, or the shown object tagged targetTag), or null.
  SceneObject* watched() const;
  /// Moves ahead of `vehicle`, on the side after the last one.
  void moveAheadOf(const SceneObject& vehicle);

  bool tracking = false;
  ObjectRef target;
  std::string targetTag;
  float maxDistance = 40;
  float aheadDistance = 25;
  float sideOffset = 8;
  float height = 2;

 private:
  void track();
  float side_ = 1;  // +1 right of the vehicle's way, -1 left; flips at each move
};

}  // namespace md
