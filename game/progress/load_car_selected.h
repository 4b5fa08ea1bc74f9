// Creates the chosen vehicle at the spawn point of a driving scene.
#pragma once

#include <cstdint>

#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/family.h"
#include "platform/core/ref.h"
#include "platform/core/registry.h"

namespace game {

class LoadCarSelected : public md::Component {
 public:
  /// Fields are documented at registration (docs/components.md).
  static void describe(md::TypeBuilder<LoadCarSelected>& t);

  /// Spawns the vehicle whose number the holder carries; numbers outside 1..8 spawn nothing.
  void onCreate() override;

  static constexpr int kVehicles = 8;

  int32_t loadcarselected = 0;
  md::ObjectRef SelectCarFinal;
  md::Numbered<md::TemplateRef, 1, kVehicles> Vehicle;  // Vehicle1 ... Vehicle8
  md::ObjectRef SpawnCar;

 private:
  void spawn(int number);
};

}  // namespace game
