/*
 * Keeps the output's volume state and its table of loops, and drives them from scene objects. A
 * loop is known by the voice number startLoop hands out; AudioSource stores it, sends pitch and
 * volume under it each update and gives it up in stop. One-shots get no voice, so their playing
 * state is judged by time alone.
 */
#include "platform/audio/audio.h"

#include <algorithm>

#include "platform/audio/audio_source.h"
#include "platform/audio/synth.h"
#include "platform/core/world.h"

namespace md {

void Audio::setMasterVolume(float volume) { masterVolume_ = std::clamp(volume, 0.0f, 1.0f); }

// The player's master times the part for the clip's kind, each clamped first: master 0.5 and
// effects 0.8 give 0.4. Music is either on or off. The game's masterVolume_ is not included.
float Audio::playerGain(const std::string& clip) const {
  const float part = clip == "engine" ? mix_.engine : clip == "music" ? (mix_.music ? 1.0f : 0.0f) : mix_.effects;
  return std::clamp(mix_.master, 0.0f, 1.0f) * std::clamp(part, 0.0f, 1.0f);
}

// The entry must exist before setLoop runs, because setLoop ignores unknown voices; the 1, 1 are
// placeholders it replaces with limited values.
Audio::Voice Audio::startLoop(const std::string& clip, float pitch, float volume) {
  const Voice v = nextVoice_++;
  loops_[v] = {clip, 1, 1};
  setLoop(v, pitch, volume);
  return v;
}

void Audio::setLoop(Voice voice, float pitch, float volume) {
  auto it = loops_.find(voice);
  if (it == loops_.end()) return;
  // NaN lands on the low end rather than through the clamp.
  it->second.pitch = pitch >= 0.25f ? std::min(pitch, 4.0f) : 0.25f;
  // The comparison is false for NaN as well as for negative values, so both become 0.
  it->second.volume = volume >= 0 ? std::min(volume, 1.0f) : 0.0f;
}

void Audio::stopLoop(Voice voice) { loops_.erase(voice); }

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
  // The ranges are tested in negated form so that NaN is refused too. An empty clip name is
  // accepted.
  t.validate([](const AudioSource& a) -> std::string {
    if (!a.clip.empty() && !isClipName(a.clip)) return "field 'clip': no clip named '" + a.clip + "' (" + clipNameList() + ")";
    if (!(a.volume >= 0 && a.volume <= 1)) return "field 'volume' must be within 0..1";
    if (!(a.pitch >= 0.25f && a.pitch <= 4)) return "field 'pitch' must be within 0.25..4";
    return {};
  });
}

void AudioSource::play() {
  if (isPlaying()) ++restarts_;
  ++plays_;
  startedAt_ = world().time().unscaledTime;
  Audio& out = *world().services().audio;
  if (!loop) {
    out.startClip(clip);
    return;
  }
  // The old loop goes first; once voice_ is overwritten, nothing here could stop it.
  if (voice_) out.stopLoop(voice_);
  voice_ = out.startLoop(clip, pitch, volume);
}

void AudioSource::stop() {
  if (!voice_) return;
  world().services().audio->stopLoop(voice_);
  voice_ = 0;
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
  return startedAt_ >= 0 && world().time().unscaledTime < startedAt_ + length;
}

}  // namespace md
