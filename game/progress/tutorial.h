// The first-run tutorial panel, hidden for good once the player has dismissed it.
#pragma once

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/registry.h"

namespace game {

class Tutorial : public md::Component {
 public:
  /// Fields and operations are documented at registration (docs/components.md).
  static void describe(md::TypeBuilder<Tutorial>& t);

  /// Hides the panel when the player dismissed it in an earlier scene or run.
  void onCreate() override;

  /// Records the dismissal; the dismiss control hides the panel itself.
  void TutorialDone();

  md::ObjectRef TutorialGj;
  int32_t tutorialshow = 0;
};

}  // namespace game
