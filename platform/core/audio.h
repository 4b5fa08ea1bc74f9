// The engine's audio: the master volume (global, it outlives scene changes) and the output
// that audio sources start clips on: one-shot clips, and looping voices whose pitch and
// volume follow the game (an engine, a siren). This base output is silent but keeps the
// state of its loops; the desktop plays sound (SdlAudio), tests and the scenario runner
// record what was started.
#pragma once

#include <map>
#include <string>

namespace md {

class Audio {
 public:
  /// A looping voice, 1 and up; 0 is none.
  using Voice = int;
  struct Loop {
    std::string clip;
    float pitch = 1;   ///< playback speed, 1 as made
    float volume = 1;  ///< 0..1, before the master volume
  };

  virtual ~Audio() = default;
  /// Master volume, 0..1.
  float masterVolume() const { return masterVolume_; }
  /// Sets the master volume, clamped to 0..1.
  void setMasterVolume(float volume);

  /// The player's own volumes (the settings screen), on top of the game's master volume.
  struct PlayerMix {
    float master = 1, effects = 1, engine = 1;  ///< each 0..1
    bool music = true;
  };
  void setPlayerMix(const PlayerMix& mix) { mix_ = mix; }
  const PlayerMix& playerMix() const { return mix_; }
  /// What the player's volumes make of a clip: the engine's loop follows the engine volume,
  /// the music its on/off switch, every other clip the effects volume; all of them the
  /// player's master. The game's master volume is applied beside it.
  float playerGain(const std::string& clip) const;
  /// Starts `clip` from its beginning (the silent output does nothing).
  virtual void startClip(const std::string& clip) { (void)clip; }
  /// Starts `clip` repeating at `pitch` and `volume` until stopped.
  virtual Voice startLoop(const std::string& clip, float pitch, float volume);
  /// Changes a loop's pitch (clamped to 0.25..4) and volume (0..1); an unknown voice is ignored.
  virtual void setLoop(Voice voice, float pitch, float volume);
  /// Stops a loop; an unknown voice is ignored.
  virtual void stopLoop(Voice voice);
  /// The loops playing now, by voice.
  const std::map<Voice, Loop>& loops() const { return loops_; }

 private:
  float masterVolume_ = 1;
  PlayerMix mix_;
  std::map<Voice, Loop> loops_;
  Voice nextVoice_ = 1;
};

/// A silent output that counts the clips started (tests and headless runs).
class RecordingAudio : public Audio {
 public:
  void startClip(const std::string& clip) override {
    ++started_;
    ++byName_[clip];
  }
  /// Clips started so far.
  int clipsStarted() const { return started_; }
  /// Times `clip` was started so far.
  int clipsStarted(const std::string& clip) const {
    auto it = byName_.find(clip);
    return it == byName_.end() ? 0 : it->second;
  }

 private:
  int started_ = 0;
  std::map<std::string, int> byName_;
};

}  // namespace md
