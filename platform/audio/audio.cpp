#include "platform/audio/audio.h"

#include <algorithm>

#include "platform/audio/audio_source.h"
#include "platform/core/world.h"

namespace md {

void Audio::setMasterVolume(float volume) { masterVolume_ = std::clamp(volume, 0.0f, 1.0f); }

void AudioSource::describe(TypeBuilder<AudioSource>& t) {
  t.field("clip", &AudioSource::clip);
  t.field("length", &AudioSource::length);
  t.op("Play", &AudioSource::play);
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
