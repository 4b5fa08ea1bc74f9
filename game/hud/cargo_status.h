// The cargo part of the driving HUD, shown while the player carries a load: the pieces in the
// load bed and the pay waiting at the delivery point, and how far and which way that point is.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/registry.h"
#include "platform/ui/text.h"

namespace game {

class CargoStatus : public md::Component {
 public:
  /// Fields are documented at registration (docs/components.md).
  static void describe(md::TypeBuilder<CargoStatus>& t);
  /// Shows `panel` with the two lines while there is a load or pay waiting; hides it otherwise.
  void onUpdate() override;

  /// Which way `to` lies for a driver at `from` facing `forward`: "ahead", "ahead right", "right" ...
  static std::string direction(const md::Vec3& from, const md::Vec3& forward, const md::Vec3& to);

  md::ObjectRef panel;
  md::ComponentRef<md::Text> cargoText;
  md::ComponentRef<md::Text> deliveryText;
};

}  // namespace game
