// The desktop's sound: SDL2_mixer plays the synthesised clips (platform/audio/synth.h).
// One-shot clips go to mixer channels; looping voices (engines, sirens) are mixed in by
// our own resampler after the channels, so each can change pitch as the game runs. The
// master volume scales both. Without an audio device it stays silent and says so once.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/synth.h"
#include "platform/core/audio.h"

namespace md {

class DebugLog;

class SdlAudio : public Audio {
 public:
  /// Opens the default output; `log` hears one line when there is none.
  explicit SdlAudio(DebugLog& log);
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  /// True when sound reaches a device.
  bool available() const { return open_; }
  void startClip(const std::string& clip) override;
  Voice startLoop(const std::string& clip, float pitch, float volume) override;
  void setLoop(Voice voice, float pitch, float volume) override;
  void stopLoop(Voice voice) override;
  /// Brings the mixer in line with the master volume and the player's volumes (once a frame).
  void update();

  /// Adds the looping voices into `stream` (interleaved stereo, 16 bit): the mixer's
  /// post-mix step, public so a test can run it without a device.
  void mixLoops(int16_t* stream, int frames);

 private:
  struct Chunk;
  static constexpr int kChannels = 16;
  /// The mixer volume of a one-shot of `clip` now: the game's master and the player's volumes.
  int channelVolume(const std::string& clip) const;
  struct Playing {
    const SynthClip* clip = nullptr;
    double position = 0;  // samples into the clip
    float pitch = 1, volume = 1;
    float gain = 1;  // the player's volume for the clip
  };
  DebugLog& log_;
  bool open_ = false;
  std::map<std::string, SynthClip> clips_;
  std::map<std::string, std::unique_ptr<Chunk>> chunks_;
  std::mutex mixing_;  // loops_ is read by the audio thread
  std::map<Voice, Playing> playing_;
  float master_ = 1;   // the master volume as the audio thread sees it
  int appliedVolume_ = -1;
  PlayerMix appliedMix_;
  std::array<std::string, kChannels> channelClip_;  // what each mixer channel last started
};

}  // namespace md
