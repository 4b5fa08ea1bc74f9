// A sound that can be played from a scene object: a one-shot clip, or a loop (a siren)
// that plays until stopped or until its object goes.
#pragma once

#include <string>

#include "platform/core/audio.h"
#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace md {

class AudioSource : public Component {
 public:
  /// Scene-file fields are documented at registration (docs/components.md).
  static void describe(TypeBuilder<AudioSource>& t);

  /// Starts the clip, from its beginning if it is already playing.
  void play();
  /// Stops a loop that is playing (a one-shot clip plays out).
  void stop();
  /// True until `length` seconds (unscaled) after the last play; a loop until stopped.
  bool isPlaying() const;
  /// Times play() started the clip.
  int plays() const { return plays_; }
  /// Plays that cut short a clip still playing.
  int restarts() const { return restarts_; }

  /// Plays when asked to before the first frame.
  void onStart() override;
  /// Keeps a loop's pitch and volume in step with the fields.
  void onUpdate() override;
  /// A loop stops with its object.
  void onDisable() override { stop(); }

  std::string clip;
  float length = 1;
  bool loop = false;
  bool playOnStart = false;
  float volume = 1;
  float pitch = 1;

 private:
  int plays_ = 0;
  int restarts_ = 0;
  double startedAt_ = -1;
  Audio::Voice voice_ = 0;
};

}  // namespace md
