#include "platform/audio/audio.h"

#include <algorithm>

#include "platform/audio/audio_source.h"
#include "platform/core/world.h"

namespace md {

void Audio::setMasterVolume(float volume) { masterVolume_ = std::clamp(volume, 0.0f, 1.0f); }

void AudioSource::describe(TypeBuilder<AudioSource>& t) {
  t.about("A sound that can be played from a scene object.");
  t.field("clip", &AudioSource::clip).doc("the sound to play (a clip name of the desktop's sound bank)");
  t.field("length", &AudioSource::length).doc("seconds the clip lasts once started (unscaled time)");
  t.op("Play", &AudioSource::play).doc("starts the clip, from its beginning if it is already playing");
}

void AudioSource::play() {
  if (isPlaying()) ++restarts_;
  ++plays_;
  startedAt_ = world().time().unscaledTime;
  world().services().audio->startClip(clip);
}

bool AudioSource::isPlaying() const {
  return startedAt_ >= 0 && world().time().unscaledTime < startedAt_ + length;
}

}  // namespace md
