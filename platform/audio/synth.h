// The game's sounds, made by our own code: tones, sweeps and noise shaped by envelopes,
// nothing recorded or downloaded. Each clip is mono 16-bit at kSampleRate; loops end where
// they begin, so they repeat without a click.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace md {

inline constexpr int kSampleRate = 44100;

struct SynthClip {
  std::vector<int16_t> samples;
  bool loops = false;  ///< made to repeat seamlessly (engine, siren, music, wind, birds)
};

/// Names of every clip an AudioSource or EngineSound may play: "coin", "finish", "siren",
/// "engine", "crash", "click", "fine", "music", and the ambient loops "wind" and "birds".
const std::vector<std::string>& clipNames();
/// The names, comma-separated, for messages.
std::string clipNameList();
/// True for a name in clipNames().
bool isClipName(const std::string& name);
/// Makes the clip; the same name gives the same samples every time. Throws
/// std::invalid_argument for a name not in clipNames().
SynthClip synthesize(const std::string& name);

}  // namespace md
