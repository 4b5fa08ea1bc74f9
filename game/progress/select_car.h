// The showroom's select controls: they write the chosen vehicle number into the holder.
#pragma once

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/registry.h"

namespace game {

class SelectCar : public md::Component {
 public:
  /// Fields and operations are documented at registration (docs/components.md).
  static void describe(md::TypeBuilder<SelectCar>& t);

  /// Looks the holder up again, so a holder that arrived late is still found.
  void onUpdate() override;

  /// Writes `number` into the holder's chosen vehicle number.
  void selectVehicle(int32_t number);

  md::ObjectRef SelectCarFinal;
};

}  // namespace game
