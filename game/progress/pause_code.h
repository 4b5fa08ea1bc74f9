// Pauses and resumes game time for the whole engine.
#pragma once

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace game {

class PauseCode : public md::Component {
 public:
  /// Operations are documented at registration (docs/components.md).
  static void describe(md::TypeBuilder<PauseCode>& t);

  /// A scene with a pause control starts running, whatever the last scene left behind.
  void onStart() override;

  /// Stops game time (time scale 0).
  void Paused();
  /// Lets game time run again (time scale 1).
  void Resume();
};

}  // namespace game
