// Creates the chosen vehicle at the spawn point of a driving scene.
#pragma once

#include <array>
#include <cstdint>

#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/registry.h"

namespace game {

class LoadCarSelected : public md::Component {
 public:
  /// Scene-file fields:
  ///   "loadcarselected"       whole number  copy of the holder's vehicle number; replaced at
  ///                                         creation                         default 0
  ///   "SelectCarFinal"        object    the holder; replaced at creation by the object
  ///                                     named "SelectCarFinal"               default none
  ///   "Vehicle1" ... "Vehicle8"  template  the vehicle of each number       default none
  ///   "SpawnCar"              object    where the vehicle is created (world position and
  ///                                     rotation)                            default none
  static void describe(md::TypeBuilder<LoadCarSelected>& t);

  /// Spawns the vehicle whose number the holder carries; numbers outside 1..8 spawn nothing.
  void onCreate() override;

  static constexpr int kVehicles = 8;

  int32_t loadcarselected = 0;
  md::ObjectRef SelectCarFinal;
  std::array<md::TemplateRef, kVehicles> Vehicle;
  md::ObjectRef SpawnCar;

 private:
  void spawn(int number);
};

}  // namespace game
