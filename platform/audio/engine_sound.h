// The sound of a vehicle's engine: a loop whose pitch rises with the speed of the rigid
// body it rides on, from idle at standstill to its top pitch at `topSpeed`. It goes quiet
// while the game is paused and stops with its object.
#pragma once

#include <string>

#include "platform/core/audio.h"
#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace md {

class EngineSound : public Component {
 public:
  /// Scene-file fields are documented at registration (docs/components.md).
  static void describe(TypeBuilder<EngineSound>& t);

  void onEnable() override;
  void onDisable() override;
  /// Follows the body's speed.
  void onUpdate() override;
  /// The pitch for a speed in metres per second.
  float pitchAt(float speed) const;
  /// The loop playing, 0 while switched off.
  Audio::Voice voice() const { return voice_; }

  std::string clip = "engine";
  float idlePitch = 0.8f;
  float topPitch = 2.4f;
  float topSpeed = 35;
  float volume = 0.35f;

 private:
  Audio::Voice voice_ = 0;
};

}  // namespace md
