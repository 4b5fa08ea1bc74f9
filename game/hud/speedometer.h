// The speedometer of the driving HUD: the player's vehicle's speed in km/h, every frame.
#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/registry.h"
#include "platform/ui/text.h"

namespace game {

class Speedometer : public md::Component {
 public:
  /// Fields are documented at registration (docs/components.md).
  static void describe(md::TypeBuilder<Speedometer>& t);
  /// Shows the speed of the vehicle tagged "Player" ("" while there is none).
  void onUpdate() override;

  md::ComponentRef<md::Text> speedText;
};

}  // namespace game
