// The vehicle-choice holder: one object that outlives every scene change and carries the
// chosen vehicle number from the showroom into the driving scenes.
#pragma once

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace game {

/// The holder's object name (and its type's), what every later scene looks it up by.
inline constexpr const char* kHolderName = "SelectCarFinal";

class SelectCarFinal : public md::Component {
 public:
  /// Fields and operations are documented at registration (docs/components.md).
  static void describe(md::TypeBuilder<SelectCarFinal>& t);

  /// Survives scene changes (moved to the top level if nested); a second holder (from a
  /// scene opened again) removes itself.
  void onCreate() override;

  /// Sets the chosen vehicle number.
  void selectVehicle(int32_t number) { SelectCarFinalInt = number; }

  int32_t SelectCarFinalInt = 0;
};

}  // namespace game
