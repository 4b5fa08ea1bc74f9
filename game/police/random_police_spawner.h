// The police spawner of the chase scene: which of the three police objects take part in a
// run, from a stored cycle of five patterns that advances once per run of 2 s or more.
#pragma once

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/family.h"
#include "platform/core/ref.h"
#include "platform/core/registry.h"
#include "platform/core/routine.h"

namespace game {

class RandomPoliceSpawner : public md::Component {
 public:
  /// Fields are documented at registration (docs/components.md).
  static void describe(md::TypeBuilder<RandomPoliceSpawner>& t);

  /// The pattern pass: applies the stored pattern before any component's first frame, so
  /// the chase intro's search for a police car sees it.
  void onCreate() override;
  /// Starts the advance step the pattern pass chose (a component that is off runs none).
  void onEnable() override;

  /// Patterns in the cycle: 0 to 4.
  static constexpr int kPatterns = 5;

  md::Numbered<md::ObjectRef, 1, 3> Police;  // Police1 ... Police3
  int32_t policespawn = 0;

 private:
  /// Changeint0 ... Changeint4: after 2 s of game time, stores `next` as the pattern.
  md::Routine Changeint(int next);

  int pendingAdvance_ = -1;  // the advance step still to start, or -1
};

}  // namespace game
