#include "platform/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace md {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// Deterministic white noise in -1..1 (a fixed-seed linear congruential generator).
struct Noise {
  uint32_t state = 0x12345678u;
  double next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<double>(state >> 8) / static_cast<double>(1u << 23) - 1.0;
  }
};

std::vector<double> silence(double seconds) {
  return std::vector<double>(static_cast<std::size_t>(seconds * kSampleRate), 0.0);
}

double time(std::size_t i) { return static_cast<double>(i) / kSampleRate; }

// A short rise and a fall so no note starts or stops with a click.
double envelope(double t, double length, double attack, double release) {
  if (t < attack) return t / attack;
  if (t > length - release) return std::max(0.0, (length - t) / release);
  return 1.0;
}

// A soft square: a sine with its odd harmonics, bright but not harsh.
double softSquare(double phase) {
  return std::sin(phase) + std::sin(3 * phase) / 3 + std::sin(5 * phase) / 5;
}

void note(std::vector<double>& out, double start, double length, double frequency, double gain) {
  const auto first = static_cast<std::size_t>(start * kSampleRate);
  const auto count = static_cast<std::size_t>(length * kSampleRate);
  for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
    const double t = time(i);
    const double decay = std::exp(-3.0 * t / length);
    out[first + i] += gain * decay * envelope(t, length, 0.004, 0.02) * softSquare(kTwoPi * frequency * t);
  }
}

std::vector<double> coin() {
  // Two quick rising blips: the classic pick-up.
  auto out = silence(0.32);
  note(out, 0.0, 0.08, 987.77, 0.5);   // B5
  note(out, 0.07, 0.25, 1318.51, 0.5); // E6
  return out;
}

std::vector<double> finish() {
  // A fanfare: C, E, G, then a long high C.
  auto out = silence(1.4);
  const double notes[] = {523.25, 659.25, 783.99};
  for (int i = 0; i < 3; ++i) note(out, 0.14 * i, 0.16, notes[i], 0.45);
  note(out, 0.42, 0.95, 1046.50, 0.5);
  note(out, 0.42, 0.95, 523.25, 0.25);
  return out;
}

std::vector<double> siren() {
  // A two-second wail up and down between 650 and 1350 Hz; the phase is integrated so
  // the sweep is smooth, and it ends at the phase it started with.
  auto out = silence(2.0);
  double phase = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = time(i) / 2.0;
    const double f = 1000 - 350 * std::cos(kTwoPi * t);
    phase += kTwoPi * f / kSampleRate;
    out[i] = 0.45 * std::sin(phase) + 0.12 * std::sin(2 * phase);
  }
  // Close the loop: fade the last milliseconds towards the first sample.
  const std::size_t tail = 256;
  for (std::size_t k = 0; k < tail; ++k) {
    const double w = static_cast<double>(k + 1) / tail;
    out[out.size() - tail + k] = out[out.size() - tail + k] * (1 - w) + out[0] * w;
  }
  return out;
}

std::vector<double> engine() {
  // A rumbling idle at 55 Hz: harmonics with slowly wobbling loudness and a little
  // filtered noise. Exactly 11 cycles of the fundamental, so it loops seamlessly; the
  // pitch of playback follows the vehicle's speed.
  constexpr double kFundamental = 55.0;
  constexpr int kCycles = 11;
  const auto count = static_cast<std::size_t>(std::lround(kCycles * kSampleRate / kFundamental));
  std::vector<double> out(count, 0.0);
  Noise noise;
  double smooth = 0;
  std::vector<double> grit(count);
  for (std::size_t i = 0; i < count; ++i) {
    smooth += 0.08 * (noise.next() - smooth);
    grit[i] = smooth;
  }
  for (std::size_t i = 0; i < count; ++i) {
    const double cycle = static_cast<double>(i) / static_cast<double>(count);  // 0..1 over the loop
    const double phase = kTwoPi * kCycles * cycle;
    double s = 0.5 * std::sin(phase) + 0.3 * std::sin(2 * phase + 0.5) + 0.18 * std::sin(3 * phase + 1.1) +
               0.1 * std::sin(4 * phase + 0.3) + 0.06 * std::sin(6 * phase);
    s *= 0.85 + 0.15 * std::sin(kTwoPi * cycle);  // one slow throb per loop
    // The noise is blended to zero at both ends so the seam stays silent.
    const double edge = std::min(1.0, std::min(cycle, 1 - cycle) * 20);
    out[i] = 0.5 * s + 0.25 * grit[i] * edge;
  }
  return out;
}

std::vector<double> crash() {
  // A burst of noise that dies away, with a low thump under it.
  auto out = silence(0.6);
  Noise noise;
  double low = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = time(i);
    low += 0.15 * (noise.next() - low);
    out[i] = std::exp(-7 * t) * (0.5 * noise.next() + 0.6 * low) + 0.5 * std::exp(-12 * t) * std::sin(kTwoPi * 70 * t);
  }
  return out;
}

std::vector<double> click() {
  auto out = silence(0.05);
  note(out, 0, 0.05, 1800, 0.35);
  return out;
}

std::vector<double> fine() {
  // A falling two-tone buzz: money taken.
  auto out = silence(0.5);
  note(out, 0.0, 0.22, 466.16, 0.5);  // A#4
  note(out, 0.22, 0.28, 349.23, 0.5); // F4
  return out;
}

std::vector<double> music() {
  // The menus' tune: eight bars of a bass and a melody over C, A minor, F and G at 112 beats a
  // minute, 16 beats long, with whole notes only on the beat, so the loop's end meets its start.
  constexpr double kBeat = 60.0 / 112.0;
  auto out = silence(16 * kBeat);
  const double bass[4] = {130.81, 110.00, 87.31, 98.00};  // C3 A2 F2 G2
  const double tune[16] = {523.25, 659.25, 783.99, 659.25, 440.00, 523.25, 659.25, 523.25,
                           349.23, 440.00, 523.25, 440.00, 392.00, 493.88, 587.33, 493.88};
  for (int bar = 0; bar < 4; ++bar)
    for (int b = 0; b < 4; ++b) note(out, (bar * 4 + b) * kBeat, kBeat * 0.95, bass[bar], 0.22);
  for (int i = 0; i < 16; ++i) note(out, i * kBeat + 0.01, kBeat * 0.8, tune[i], 0.16);
  // The notes' tails are cut at the end: the last one has died down by then.
  const std::size_t tail = 512;
  for (std::size_t k = 0; k < tail; ++k) out[out.size() - tail + k] *= 1.0 - static_cast<double>(k + 1) / tail;
  return out;
}

std::vector<double> wind() {
  // Low, slowly swelling noise for the open road. Filtered past its end, then its first part
  // is blended with what follows the end, so the loop continues without a seam.
  constexpr double kLength = 2.8, kBlend = 0.4;
  const auto n = static_cast<std::size_t>(kLength * kSampleRate), blend = static_cast<std::size_t>(kBlend * kSampleRate);
  std::vector<double> a(n + blend);
  Noise noise;
  double low = 0, lower = 0;
  for (double& v : a) {
    low += 0.02 * (noise.next() - low);
    lower += 0.05 * (low - lower);
    v = lower;
  }
  std::vector<double> out(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double w = i < blend ? static_cast<double>(i) / static_cast<double>(blend) : 1;
    const double cycle = static_cast<double>(i) / static_cast<double>(n);
    out[i] = (a[i] * w + (i < blend ? a[n + i] * (1 - w) : 0)) * (0.7 + 0.3 * std::sin(kTwoPi * cycle));
  }
  return out;
}

std::vector<double> birds() {
  // A few chirps now and then, rising whistles, silent at both ends of the loop.
  auto out = silence(2.8);
  const double chirps[][3] = {{0.35, 3200, 4300}, {0.52, 3400, 4500}, {1.6, 2900, 3900}, {2.2, 3600, 4700}};
  for (const auto& c : chirps) {
    double phase = 0;
    constexpr double kChirp = 0.09;
    for (std::size_t i = 0; i < static_cast<std::size_t>(kChirp * kSampleRate); ++i) {
      const double t = time(i);
      phase += kTwoPi * (c[1] + (c[2] - c[1]) * t / kChirp) / kSampleRate;
      out[static_cast<std::size_t>(c[0] * kSampleRate) + i] += 0.5 * envelope(t, kChirp, 0.01, 0.04) * std::sin(phase);
    }
  }
  return out;
}

SynthClip finishClip(std::vector<double> wave, bool loops) {
  double peak = 0;
  for (double v : wave) peak = std::max(peak, std::abs(v));
  const double gain = peak > 0 ? 0.85 / peak : 0;  // every clip at the same headroom
  SynthClip clip;
  clip.loops = loops;
  clip.samples.reserve(wave.size());
  for (double v : wave) clip.samples.push_back(static_cast<int16_t>(std::lround(std::clamp(v * gain, -1.0, 1.0) * 32767)));
  return clip;
}

}  // namespace

const std::vector<std::string>& clipNames() {
  static const std::vector<std::string> names = {"coin", "finish", "siren", "engine", "crash", "click", "fine", "music", "wind", "birds"};
  return names;
}

std::string clipNameList() {
  std::string out;
  for (const std::string& n : clipNames()) out += (out.empty() ? "" : ", ") + n;
  return out;
}

bool isClipName(const std::string& name) {
  const auto& names = clipNames();
  return std::find(names.begin(), names.end(), name) != names.end();
}

SynthClip synthesize(const std::string& name) {
  if (name == "coin") return finishClip(coin(), false);
  if (name == "finish") return finishClip(finish(), false);
  if (name == "siren") return finishClip(siren(), true);
  if (name == "engine") return finishClip(engine(), true);
  if (name == "crash") return finishClip(crash(), false);
  if (name == "click") return finishClip(click(), false);
  if (name == "fine") return finishClip(fine(), false);
  if (name == "music") return finishClip(music(), true);
  if (name == "wind") return finishClip(wind(), true);
  if (name == "birds") return finishClip(birds(), true);
  throw std::invalid_argument("no clip named '" + name + "'");
}

}  // namespace md
