// The way to the load points, before a load: while the delivery marker is hidden (nothing to
// deliver) its `arrow` is shown and this object turns to the nearest shown load point
// ("Load1" ... "Load4"); once the delivery marker shows, the delivery arrows take over and
// the guide hides. Rides on the player's vehicle beside its direction arrows.
#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/registry.h"

namespace game {

class LoadGuide : public md::Component {
 public:
  /// Fields are documented at registration (docs/components.md).
  static void describe(md::TypeBuilder<LoadGuide>& t);

  /// Shows the arrow towards the nearest shown load point, or hides it.
  void onUpdate() override;

  md::ObjectRef arrow;
};

}  // namespace game
