// The odometer: adds up how far its object moves, shows the sum as a whole number and stores
// it, rounded, under "dist" every frame. Each start counts from 0.
#pragma once

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/registry.h"
#include "platform/ui/text.h"

namespace game {

class distancetravelled : public md::Component {
 public:
  /// Fields are documented at registration (docs/components.md).
  static void describe(md::TypeBuilder<distancetravelled>& t);

  /// Starts from the object's position; reads the stored "dist" into `distance`.
  void onStart() override;
  /// Adds the move since the last frame, shows the sum and stores it rounded.
  void onUpdate() override;

  float distanceTravelled = 0;
  md::ComponentRef<md::Text> textdistance;
  int32_t distance = 0;

 private:
  md::Vec3 lastPosition{0, 0, 0};
};

}  // namespace game
