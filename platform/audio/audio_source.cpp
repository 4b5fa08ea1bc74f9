/*
 * Plays a clip for a scene object as a one-shot or a loop. A non-zero voice_ marks a running loop,
 * while a one-shot is tracked only by startedAt_ and length on unscaled time. play sets this
 * state, onUpdate passes field changes to a loop, and stop clears it.
 */
#include "platform/audio/audio_source.h"

#include "platform/audio/synth.h"
#include "platform/core/audio.h"
#include "platform/core/world.h"

namespace md {

void AudioSource::describe(TypeBuilder<AudioSource>& t) {
  t.about("A sound that can be played from a scene object.");
  t.field("clip", &AudioSource::clip).doc("the sound to play (a clip name of the desktop's sound bank)");
  t.field("length", &AudioSource::length).doc("seconds the clip lasts once started (unscaled time)");
  t.field("loop", &AudioSource::loop).doc("repeats until stopped, switched off or removed");
  t.field("playOnStart", &AudioSource::playOnStart).doc("starts playing before its first frame");
  t.field("volume", &AudioSource::volume).doc("loudness of a loop, 0..1, before the master volume");
  t.field("pitch", &AudioSource::pitch).doc("playback speed of a loop, 0.25..4 (1: as made)");
  t.op("Play", &AudioSource::play).doc("starts the clip, from its beginning if it is already playing");
  t.op("Stop", &AudioSource::stop).doc("stops a loop that is playing");
  t.validate([](const AudioSource& a) -> std::string {
    if (!a.clip.empty() && !isClipName(a.clip)) return "field 'clip': no clip named '" + a.clip + "' (" + clipNameList() + ")";
    if (!(a.volume >= 0 && a.volume <= 1)) return "field 'volume' must be within 0..1";
    if (!(a.pitch >= 0.25f && a.pitch <= 4)) return "field 'pitch' must be within 0.25..4";
    return {};
  });
}

void AudioSource::play() {
  // Must be asked before startedAt_ is overwritten, or the new start would itself count as a clip
  // still playing.
  if (isPlaying()) ++restarts_;
  ++plays_;
  startedAt_ = world().time().unscaledTime;
  Audio& out = *world().services().audio;
  if (!loop) {
    out.startClip(clip);
    return;
  }
  if (voice_) out.stopLoop(voice_);
  voice_ = out.startLoop(clip, pitch, volume);
}

// A one-shot has no voice, so this returns early and isPlaying stays true until its length has
// run.
void AudioSource::stop() {
  if (!voice_) return;
  world().services().audio->stopLoop(voice_);
  voice_ = 0;
  // Without the reset, a loop stopped within length seconds of its start would still count as
  // playing.
  startedAt_ = -1;
}

void AudioSource::onStart() {
  if (playOnStart) play();
}

void AudioSource::onUpdate() {
  if (voice_) world().services().audio->setLoop(voice_, pitch, volume);
}

bool AudioSource::isPlaying() const {
  if (voice_) return true;
  // Started at 10 with length 2, a one-shot is playing until just before 12; -1 means not started.
  return startedAt_ >= 0 && world().time().unscaledTime < startedAt_ + length;
}

}  // namespace md
