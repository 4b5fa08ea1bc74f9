// A direction arrow: turns its object every frame so that it points at the delivery marker.
#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/registry.h"

namespace game {

class Arrow : public md::Component {
 public:
  /// Fields are documented at registration (docs/components.md).
  static void describe(md::TypeBuilder<Arrow>& t);

  /// Finds the shown object named "Deliver"; when none is shown the arrow keeps the marker
  /// it had, or, having none, stays as it is.
  void onEnable() override;
  /// Turns the forward axis towards the marker, with the world's up as up.
  void onUpdate() override;

  md::ObjectRef Deliver;
};

}  // namespace game
