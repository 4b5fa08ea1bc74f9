// The engine's audio: the master volume (global, it outlives scene changes) and the output
// that audio sources start clips on. Headless runs use the silent output.
#pragma once

#include <string>

namespace md {

class Audio {
 public:
  virtual ~Audio() = default;
  /// Master volume, 0..1.
  float masterVolume() const { return masterVolume_; }
  /// Sets the master volume, clamped to 0..1.
  void setMasterVolume(float volume);
  /// Starts `clip` from its beginning (the silent output only counts).
  virtual void startClip(const std::string& clip) { (void)clip; ++started_; }
  /// Clips started so far.
  int clipsStarted() const { return started_; }

 private:
  float masterVolume_ = 1;
  int started_ = 0;
};

}  // namespace md
