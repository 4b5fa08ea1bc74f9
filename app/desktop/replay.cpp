/*
 * Writes, reads and plays back replay files. ReplayRecorder puts down the header and screen size,
 * then input and store reads as they come, with a frame line closing what went before it.
 * parseReplay() mirrors this by holding input until a frame line takes it. runReplay() passes
 * through four stages (recording and store, window, host, frames) and stops at the first that
 * fails. A replay can match only when store values, input and frame times reach the host as they
 * did in the recorded run.
 */
#include "app/desktop/replay.h"

#include <SDL.h>

#include <charconv>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <cmath>
#include <iostream>
#include <limits>
#include <memory>
#include <set>
#include <sstream>
#include <thread>

#include "app/desktop/window.h"
#include "app/desktop/world_hash.h"
#include "app/host/game_host.h"
#include "platform/audio/sdl_audio.h"
#include "platform/core/input_file.h"
#include "platform/core/output_file.h"
#include "platform/log/printable.h"
#include "platform/core/float_text.h"
#include "platform/input/pointer_router.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderer.h"
#include "platform/store/memory_store.h"
#include "platform/store/tracking_store.h"

namespace app {

namespace {

std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> w;
  for (std::string s; in >> s;) w.push_back(s);
  return w;
}

// The whole word must be the number and fit 32 bits: "12x" and "2147483648" are both refused.
bool readInt(const std::string& s, int32_t& out) {
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

bool readHash(const std::string& s, uint64_t& out) {
  // The fixed length refuses a hash that was cut short, which would otherwise read as a smaller
  // number.
  if (s.size() != 16) return false;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out, 16);
  return ec == std::errc() && end == s.data() + s.size();
}

// Text from the file as a message shows it: one line, no terminal controls, and short.
std::string shown(const std::string& text) {
  constexpr std::size_t kShown = 60;
  if (text.size() <= kShown) return md::printable(text);
  return md::printable(text.substr(0, kShown)) + "... (" + std::to_string(text.size()) + " bytes)";
}

}  // namespace

Replay loadReplay(const std::string& path) {
  std::string text;
  try {
    // Problems with the file itself are rethrown as ReplayError, so callers have one type to catch
    // for unreadable and malformed replays.
    text = md::readInputFile(path, "replay", kMaxReplayBytes);
  } catch (const md::InputError& e) {
    throw ReplayError(e.what());
  }
  return parseReplay(path, text);
}

Replay parseReplay(const std::string& path, const std::string& text) {
  std::istringstream in(text);
  Replay r;
  r.file = path;
  std::string line;
  int number = 0;
  // Always throws, so the code after a call can count on the check having passed. `number` is
  // taken by reference and names the line being read at that moment.
  auto fail = [&](const std::string& why) { throw ReplayError(path + ":" + std::to_string(number) + ": " + why); };
  // The comma counts the first line before comparing it; an empty file fails here too.
  if (!std::getline(in, line) || (++number, line != kReplayHeader))
    throw ReplayError(path + ":1: not a Melon Drive replay (the first line must be '" + std::string(kReplayHeader) + "')");
  std::set<std::string> keys;
  std::vector<InputLine> pending;
  bool sized = false;
  while (std::getline(in, line)) {
    ++number;
    const std::vector<std::string> w = words(line);
    // The test for no words comes first, as a blank line has no `w[0]` to look at.
    if (w.empty() || w[0][0] == '#') continue;
    if (w[0] == "read" || w[0] == "absent") {
      const bool isRead = w[0] == "read";
      int32_t value = 0;
      // The word count is checked before `w[2]` is read, which an absent line does not have.
      if (w.size() != (isRead ? 3u : 2u) || (isRead && !readInt(w[2], value)))
        fail(isRead ? "expected 'read KEY VALUE' with a 32-bit whole number" : "expected 'absent KEY'");
      // A key has one starting value, the one it had at its first read; a second line for it would
      // leave open which to use.
      if (!keys.insert(w[1]).second) fail("key '" + shown(w[1]) + "' is given twice");
      r.reads.emplace_back(w[1], isRead ? std::optional<int32_t>(value) : std::nullopt);
      continue;
    }
    if (w[0] == "frame") {
      ReplayFrame f;
      f.line = number;
      if (w.size() != 3) fail("expected 'frame SECONDS HASH'");
      // Written as a negated range so that a NaN, which fails every comparison, is refused too.
      if (!md::readFloat(w[1], f.frameTime) || !(f.frameTime > 0 && f.frameTime <= 1))
        fail("frame time '" + shown(w[1]) + "' is not a number of seconds above 0 and at most 1");
      if (!readHash(w[2], f.hash)) fail("hash '" + shown(w[2]) + "' is not 16 hexadecimal digits");
      f.input = std::move(pending);
      // A moved-from vector has no promised content; clearing it makes sure the next frame starts
      // with no input.
      pending.clear();
      r.frames.push_back(std::move(f));
      continue;
    }
    std::string why;
    const std::optional<InputLine> input = parseInputLine(line, why);
    if (!input) fail("unknown line '" + shown(line) + "' (" + why + ")");
    // Only a screen line ahead of all other input gives the starting size. It also stays in the
    // input, so the first frame applies it again, and later ones count only as resizes.
    if (input->kind == InputLine::Kind::Screen && !sized && r.frames.empty() && pending.empty()) r.screen = input->at;
    sized = sized || input->kind == InputLine::Kind::Screen;
    pending.push_back(*input);
  }
  // Kept apart because no frame line closed it; playFrames() does not feed it.
  r.trailing = std::move(pending);
  return r;
}

namespace {

// Refused before it is opened: a device or FIFO is never written to, nor waited on.
const std::string& checkedOutput(const std::string& path) {
  // Called while `out_` is being initialised, so the path is checked before opening could truncate
  // anything.
  md::requireOutputFile(path, "--record");
  return path;
}

}  // namespace

ReplayRecorder::ReplayRecorder(const std::string& path, md::Vec2 screen)
    : out_(checkedOutput(path), std::ios::trunc), path_(path) {
  if (!out_) throw std::runtime_error(path + ": cannot be written (--record): " + std::strerror(errno));
  out_ << kReplayHeader << "\n";
  // Written before any other input, which is what makes parseReplay() take it as the starting
  // size.
  input({InputLine::Kind::Screen, "", false, 0, screen});
}

void ReplayRecorder::input(const InputLine& line) { out_ << format(line) << "\n"; }

void ReplayRecorder::firstRead(const std::string& key, std::optional<int32_t> value) {
  if (value)
    out_ << "read " << key << " " << *value << "\n";
  else
    out_ << "absent " << key << "\n";
}

void ReplayRecorder::frame(float frameTime, uint64_t hash) {
  out_ << "frame " << md::floatText(frameTime) << " " << hashText(hash) << "\n";
  // Flushing comes before counting, so a failure names the last frame that was written: if the
  // eleventh fails, the message says the replay ends at frame 10.
  finish();
  ++frames_;
}

void ReplayRecorder::finish() {
  // Cleared so that an older error is not blamed. If the flush fails without setting it, the
  // message gives no reason.
  errno = 0;
  if (!out_.flush()) {
    const int err = errno;
    throw std::runtime_error(path_ + ": the replay cannot be written (--record)" +
                             (err ? std::string(": ") + std::strerror(err) : std::string()) + "; it ends at frame " +
                             std::to_string(frames_));
  }
}

namespace {

// How a replay is seen and heard in the window (nothing of it when only checked). The log
// outlives the sound output that writes to it.
struct Playback {
  md::DebugLog soundLog;
  // Members are destroyed in reverse order, so the renderer goes before the window it draws in.
  std::unique_ptr<Window> window;
  std::unique_ptr<md::Renderer> renderer;
  std::unique_ptr<md::SdlAudio> audio;
};

// Stage 1: the recording, and the store it read, as it was when it was made.
bool readRecording(const ReplayOptions& options, Replay& replay, md::MemoryStore& memory, std::ostream& err) {
  try {
    replay = loadReplay(options.file);
  } catch (const ReplayError& e) {
    err << e.what() << "\n";
    return false;
  }
  // Absent keys are left unset, so the run finds them missing as the recorded one did.
  for (const auto& [key, value] : replay.reads)
    if (value) memory.setInt(key, *value);
  return true;
}

// Stage 2: in the window the replay is seen and heard as it was played.
bool openPlayback(const ReplayOptions& options, const Replay& replay, Playback& p, std::ostream& err) {
  // Everything in `p` stays null when only checking; the later stages test those pointers to know
  // whether there is a window.
  if (options.check) return true;
  try {
    WindowOptions wo;
    wo.width = static_cast<int>(replay.screen.x);
    wo.height = static_cast<int>(replay.screen.y);
    wo.title = "Melon Drive replay: " + options.file;
    p.window = std::make_unique<Window>(wo);
    md::RendererOptions ro;
    ro.dataDir = dataDir();
    ro.fontDir = fontDir();
    md::readRenderSettings(loadSettings(options.settingsPath), ro);
    p.renderer = std::make_unique<md::Renderer>(ro);
    p.audio = std::make_unique<md::SdlAudio>(p.soundLog);
  } catch (const NoDisplay&) {
    err << "melondrive replay: no display to play it on; 'melondrive replay FILE --check' compares it headless\n";
    return false;
  } catch (const std::exception& e) {
    err << "melondrive replay: " << e.what() << "\n";
    return false;
  }
  return true;
}

// Stage 3: the host on the recorded store, headless but for the playback's sound; null
// (said on `err`) when it cannot be made.
std::unique_ptr<GameHost> makeHost(const ReplayOptions& options, md::TrackingStore& tracked, Playback& p,
                                   std::ostream& err) {
  HostOptions ho;
  ho.scenesDir = options.scenesDir;
  ho.settingsPath = options.settingsPath;
  // Headless even with a window open, because playFrames() gives the world the playback's own
  // renderer.
  ho.headless = true;
  ho.store = &tracked;
  ho.audio = p.audio.get();
  try {
    return std::make_unique<GameHost>(ho);
  } catch (const std::exception& e) {
    err << "melondrive replay: " << e.what() << "\n";
    return nullptr;
  }
}

// Stage 4: opens the first scene and plays the recorded frames, comparing each frame's hash;
// in the window at the pace they were played, until the window is closed. Returns the exit code.
int playFrames(const ReplayOptions& options, const Replay& replay, GameHost& host, md::TrackingStore& tracked,
               Playback& p, std::ostream& out, std::ostream& err) {
  md::World& world = host.world();
  // Renderer and screen size are set before host.start(), so the first scene already opens with
  // them.
  if (p.renderer) world.setRenderer(p.renderer.get());
  md::PointerRouter router(world);
  router.setScreenSize(replay.screen);
  try {
    host.start();
  } catch (const std::exception& e) {
    err << "melondrive replay: " << e.what() << "\n";
    return kReplayBad;
  }

  const std::size_t total = replay.frames.size();
  for (std::size_t i = 0; i < total; ++i) {
    const ReplayFrame& f = replay.frames[i];
    // Taken before the input is applied, so the whole work of the frame counts towards its time.
    const auto began = std::chrono::steady_clock::now();
    for (const InputLine& line : f.input) {
      apply(line, world, router);
      // The world has the new size through the router; the window and renderer must be told
      // separately.
      if (p.renderer && line.kind == InputLine::Kind::Screen) {
        SDL_SetWindowSize(p.window->sdl(), static_cast<int>(line.at.x), static_cast<int>(line.at.y));
        p.renderer->setSize(static_cast<int>(line.at.x), static_cast<int>(line.at.y));
      }
    }
    if (p.renderer) p.renderer->setHovered(router.hovered());
    host.frame(f.frameTime);
    router.frameDone();
    // Taken once the frame and the router are both done. Moving it, or changing the order of the
    // steps above, can make good recordings differ.
    const uint64_t hash = worldHash(world, tracked);
    // Stops at the first difference, since later frames build on a world that has already gone
    // another way.
    if (hash != f.hash) {
      out << "replay " << options.file << ": frame " << i + 1 << " (line " << f.line
          << ") differs from the recording: expected " << hashText(f.hash) << ", got " << hashText(hash) << "\n";
      return kReplayDiffered;
    }
    // openPlayback() makes window, renderer and sound together or fails, so the window alone
    // stands for all three.
    if (p.window) {
      p.audio->update();
      p.window->swap();
      SDL_Event e;
      // Empties the queue each frame to keep the window responsive. Only quitting is acted on;
      // keys and mouse do not reach the world, which must get the recorded input alone.
      while (SDL_PollEvent(&e))
        if (e.type == SDL_QUIT) {
          out << "replay " << options.file << ": stopped at frame " << i + 1 << " of " << total
              << ", every frame so far as recorded\n";
          return kReplayMatched;
        }
      // At the pace it was played.
      const auto due = began + std::chrono::duration<double>(f.frameTime);
      std::this_thread::sleep_until(due);
    }
  }
  out << "replay " << options.file << ": " << total << " frames, every one as recorded\n";
  return kReplayMatched;
}

}  // namespace

int runReplay(const ReplayOptions& options, std::ostream& out, std::ostream& err) {
  Replay replay;
  // The order of these locals matters: the host uses `tracked` and the playback's sound and
  // renderer, and `tracked` uses `memory`. Being declared last, the host is destroyed first, while
  // all of them still exist.
  md::MemoryStore memory;
  if (!readRecording(options, replay, memory, err)) return kReplayBad;
  md::TrackingStore tracked(memory);
  Playback playback;
  if (!openPlayback(options, replay, playback, err)) return kReplayBad;
  std::unique_ptr<GameHost> host = makeHost(options, tracked, playback, err);
  if (!host) return kReplayBad;
  return playFrames(options, replay, *host, tracked, playback, out, err);
}

}  // namespace app
