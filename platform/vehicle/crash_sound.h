// The crash of the player's vehicle against anything hard enough: the "crash" clip, at most
// once in a short while however many contacts one impact makes.
#pragma once

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace md {

class CrashSound : public Component {
 public:
  /// Scene-file fields are documented at registration (docs/components.md).
  static void describe(TypeBuilder<CrashSound>& t);
  void onEnable() override;
  void onDisable() override;

  /// Impacts slower than this, in m/s of relative speed, make no sound.
  float minSpeed = 4;
  /// Seconds (unscaled) from one crash sound to the next at the earliest.
  float gap = 0.5f;
  /// Crash sounds played so far.
  int crashes = 0;

 private:
  double lastAt_ = -1e9;
};

}  // namespace md
