// A cargo run needs a load bed: in a scene that offers one, a player's vehicle without the
// cargo kit (no `LoadWatermelon`) finds no load points nor delivery marker to drive to, and
// no cargo or odometer lines in its HUD that would never change.
#pragma once

#include "platform/core/component.h"
#include "platform/core/family.h"
#include "platform/core/ref.h"
#include "platform/core/registry.h"

namespace game {

class CargoNeedsBed : public md::Component {
 public:
  /// Fields are documented at registration (docs/components.md).
  static void describe(md::TypeBuilder<CargoNeedsBed>& t);

  /// Once the player's vehicle is out: hides the cargo run's markers and lines when it has no bed.
  void onStart() override;

  static constexpr int kTripLines = 2;
  md::Numbered<md::ObjectRef, 1, kTripLines> trip;  // trip1, trip2: the HUD lines of the kit's own counters
};

}  // namespace game
