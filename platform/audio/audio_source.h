// A sound that can be played from a scene object.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace md {

class AudioSource : public Component {
 public:
  /// Scene-file fields are documented at registration (docs/components.md).
  static void describe(TypeBuilder<AudioSource>& t);

  /// Starts the clip, from its beginning if it is already playing.
  void play();
  /// True until `length` seconds (unscaled) after the last play.
  bool isPlaying() const;
  /// Times play() started the clip.
  int plays() const { return plays_; }
  /// Plays that cut short a clip still playing.
  int restarts() const { return restarts_; }

  std::string clip;
  float length = 1;

 private:
  int plays_ = 0;
  int restarts_ = 0;
  double startedAt_ = -1;
};

}  // namespace md
