// The engine's audio: the master volume (global, it outlives scene changes) and the output
// that audio sources start clips on. This base output is silent; the desktop plays sound,
// tests and the scenario runner record what was started.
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
  /// Starts `clip` from its beginning (the silent output does nothing).
  virtual void startClip(const std::string& clip) { (void)clip; }

 private:
  float masterVolume_ = 1;
};

/// A silent output that counts the clips started (tests and headless runs).
class RecordingAudio : public Audio {
 public:
  void startClip(const std::string& clip) override { (void)clip; ++started_; }
  /// Clips started so far.
  int clipsStarted() const { return started_; }

 private:
  int started_ = 0;
};

}  // namespace md
