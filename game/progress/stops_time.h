// A panel that ends the run while it is shown (level 5's "Time is up!"): game time stands
// still under it, so the vehicle cannot drive on to a finish that would pay and unlock after
// the time ran out. Its buttons open scenes, which start running again.
#pragma once

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace game {

class StopsTime : public md::Component {
 public:
  /// Fields are documented at registration (docs/components.md).
  static void describe(md::TypeBuilder<StopsTime>& t);

  /// Shown: game time stops.
  void onEnable() override;
  /// Still shown: a Resume pressed meanwhile (the pause panel over it) does not restart it.
  void onUpdate() override;
};

}  // namespace game
