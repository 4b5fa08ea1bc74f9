#include "platform/audio/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

#include <algorithm>
#include <cmath>

#include "platform/log/debug_log.h"

namespace md {

namespace {

// ALSA writes its own lines to standard error when there is no sound card (nine of them for
// one failed open); SDL's one reason says it all, so ALSA's handler is made silent. The
// library is the one SDL itself loads, found the same way; without it there is nothing to hush.
#ifndef __EMSCRIPTEN__  // the browser's sound is WebAudio: no ALSA, nothing to hush
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}
#endif
void hushAlsa() {
#ifndef __EMSCRIPTEN__
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!lib) return;
  if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(lib, "snd_lib_error_set_handler"))) set(quietAlsa);
  // Kept loaded: the handler must stay in place for as long as SDL uses the library.
#endif
}

void postMix(void* self, Uint8* stream, int bytes) {
  static_cast<SdlAudio*>(self)->mixLoops(reinterpret_cast<int16_t*>(stream), bytes / 4);
}
}  // namespace

// A clip as the mixer plays it: stereo samples it does not own, kept here.
struct SdlAudio::Chunk {
  std::vector<int16_t> stereo;
  Mix_Chunk* chunk = nullptr;
  // The chunk only points into `stereo`; this body runs before the members are destroyed, so the
  // samples outlive it.
  ~Chunk() {
    if (chunk) Mix_FreeChunk(chunk);
  }
};

SdlAudio::SdlAudio(DebugLog& log) : log_(log) {
  for (const std::string& name : clipNames()) clips_.emplace(name, synthesize(name));
  hushAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log_.info(std::string("no sound: ") + SDL_GetError());
    return;
  }
  // Exactly this format, converted by SDL if the device wants another: the clips are made in it.
  if (Mix_OpenAudioDevice(kSampleRate, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
    log_.info(std::string("no sound: ") + Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  open_ = true;
  Mix_AllocateChannels(kChannels);
  for (const auto& [name, clip] : clips_) {
    auto c = std::make_unique<Chunk>();
    c->stereo.reserve(clip.samples.size() * 2);
    for (int16_t s : clip.samples) c->stereo.insert(c->stereo.end(), {s, s});
    c->chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(c->stereo.data()),
                                 static_cast<Uint32>(c->stereo.size() * sizeof(int16_t)));
    chunks_.emplace(name, std::move(c));
  }
  Mix_SetPostMix(postMix, this);
  update();
}

SdlAudio::~SdlAudio() {
  if (!open_) return;
  // Unhooked first so the audio thread stops calling into this object; channels are halted and
  // chunks freed while the mixer is still open.
  Mix_SetPostMix(nullptr, nullptr);
  Mix_HaltChannel(-1);
  chunks_.clear();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::startClip(const std::string& clip) {
  if (!open_) return;
  auto it = chunks_.find(clip);
  if (it == chunks_.end()) return;  // scene files are checked: only a script could ask
  update();
  // Each one-shot gets the player's volume for its kind on its own channel.
  const int channel = Mix_PlayChannel(-1, it->second->chunk, 0);
  if (channel < 0 || channel >= kChannels) return;
  channelClip_[static_cast<std::size_t>(channel)] = clip;
  Mix_Volume(channel, channelVolume(clip));
}

int SdlAudio::channelVolume(const std::string& clip) const {
  // The level finish mutes the world; its own fanfare is what is heard over the silence.
  const float game = clip == "finish" ? 1.0f : masterVolume();
  return static_cast<int>(std::lround(game * playerGain(clip) * MIX_MAX_VOLUME));
}

Audio::Voice SdlAudio::startLoop(const std::string& clip, float pitch, float volume) {
  const Voice v = Audio::startLoop(clip, pitch, volume);
  auto it = clips_.find(clip);
  if (it == clips_.end()) return v;
  const Loop& l = loops().at(v);
  std::lock_guard lock(mixing_);
  playing_[v] = {&it->second, 0, l.pitch, l.volume, playerGain(clip)};
  return v;
}

void SdlAudio::setLoop(Voice voice, float pitch, float volume) {
  Audio::setLoop(voice, pitch, volume);
  auto l = loops().find(voice);
  if (l == loops().end()) return;
  std::lock_guard lock(mixing_);
  if (auto p = playing_.find(voice); p != playing_.end()) {
    p->second.pitch = l->second.pitch;
    p->second.volume = l->second.volume;
  }
}

void SdlAudio::stopLoop(Voice voice) {
  Audio::stopLoop(voice);
  std::lock_guard lock(mixing_);
  playing_.erase(voice);
}

void SdlAudio::update() {
  const PlayerMix& mix = playerMix();
  const bool mixChanged = mix.master != appliedMix_.master || mix.effects != appliedMix_.effects ||
                          mix.engine != appliedMix_.engine || mix.music != appliedMix_.music;
  {
    std::lock_guard lock(mixing_);
    master_ = masterVolume();
    if (mixChanged)
      for (auto& [voice, p] : playing_)
        if (auto l = loops().find(voice); l != loops().end()) p.gain = playerGain(l->second.clip);
  }
  appliedMix_ = mix;
  // The one-shots playing now follow the volumes as they change.
  const int volume = static_cast<int>(std::lround(masterVolume() * MIX_MAX_VOLUME));
  if (open_ && (volume != appliedVolume_ || mixChanged)) {
    for (int c = 0; c < kChannels; ++c)
      if (Mix_Playing(c)) Mix_Volume(c, channelVolume(channelClip_[static_cast<std::size_t>(c)]));
    appliedVolume_ = volume;
  }
}

void SdlAudio::mixLoops(int16_t* stream, int frames) {
  std::lock_guard lock(mixing_);
  if (playing_.empty() || master_ <= 0) return;
  for (int f = 0; f < frames; ++f) {
    float sum = 0;
    for (auto& [voice, p] : playing_) {
      const std::vector<int16_t>& s = p.clip->samples;
      const std::size_t n = s.size();
      if (n == 0) continue;
      const auto i = static_cast<std::size_t>(p.position);
      const float frac = static_cast<float>(p.position - static_cast<double>(i));
      const float a = s[i % n], b = s[(i + 1) % n];
      sum += (a + (b - a) * frac) * p.volume * p.gain;
      p.position += p.pitch;
      if (p.position >= static_cast<double>(n)) p.position -= static_cast<double>(n);
    }
    sum *= master_;
    for (int c = 0; c < 2; ++c) {
      const float mixed = static_cast<float>(stream[2 * f + c]) + sum;
      stream[2 * f + c] = static_cast<int16_t>(std::clamp(mixed, -32768.0f, 32767.0f));
    }
  }
}

}  // namespace md
