/*
 * Holds the volume arithmetic and the table of looping voices; startLoop files a voice, then
 * leaves its pitch and volume to setLoop, so both obey the same limits.
 */
#include "platform/core/audio.h"

#include <algorithm>

namespace md {

void Audio::setMasterVolume(float volume) { masterVolume_ = std::clamp(volume, 0.0f, 1.0f); }

float Audio::playerGain(const std::string& clip) const {
  const float part = clip == "engine" ? mix_.engine : clip == "music" ? (mix_.music ? 1.0f : 0.0f) : mix_.effects;
  // Volumes multiply: master 0.5 with effects 0.5 gives a "coin" 0.25.
  return std::clamp(mix_.master, 0.0f, 1.0f) * std::clamp(part, 0.0f, 1.0f);
}

Audio::Voice Audio::startLoop(const std::string& clip, float pitch, float volume) {
  const Voice v = nextVoice_++;
  loops_[v] = {clip, 1, 1};
  // setLoop finds only voices already in loops_, so the entry goes in first.
  setLoop(v, pitch, volume);
  return v;
}

void Audio::setLoop(Voice voice, float pitch, float volume) {
  auto it = loops_.find(voice);
  if (it == loops_.end()) return;
  // NaN lands on the low end rather than through the clamp.
  it->second.pitch = pitch >= 0.25f ? std::min(pitch, 4.0f) : 0.25f;
  it->second.volume = volume >= 0 ? std::min(volume, 1.0f) : 0.0f;
}

void Audio::stopLoop(Voice voice) { loops_.erase(voice); }

}  // namespace md
