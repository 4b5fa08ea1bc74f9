// The layer-pair table of a scene: which physics layers' colliders meet. A scene carries at
// most one; while it is switched on its table holds, and without one every pair meets.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace md {

class PhysicsLayers : public Component {
 public:
  /// Fields are documented at registration (docs/components.md; docs/scene-format.md).
  static void describe(TypeBuilder<PhysicsLayers>& t);

  /// Puts this table in force in the world's physics.
  void onEnable() override;
  /// Every pair of layers meets again.
  void onDisable() override;

  /// Layer and the only layers it meets, from "only".
  std::vector<std::pair<int, std::vector<int>>> only;
  /// Pairs of layers that do not meet, from "ignore".
  std::vector<std::pair<int, int>> ignore;
};

}  // namespace md
