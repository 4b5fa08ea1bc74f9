// A checkpoint: a trigger across the track. A body that drives through it is put back here
// (this object's position, facing its forward axis) when it falls below a `KillPlane`.
#pragma once

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace md {

class Checkpoint : public Component {
 public:
  /// Fields are documented at registration (docs/components.md).
  static void describe(TypeBuilder<Checkpoint>& t);

  /// Tells every kill plane of the world that the other side's body passed here.
  void onTriggerEnter(Collider& other) override;

  /// Metres above the checkpoint's position at which a fallen body is put back.
  float lift = 1;
};

}  // namespace md
