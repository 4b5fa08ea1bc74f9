/*
 * Turns setting text into renderer option numbers through two lookups that return a sentinel for
 * text they don't know. The shipped settings are read first and throw on that sentinel, while the
 * player's choices are laid over them and skip it. The follower repeats the player's step on a
 * copy of the shipped options whenever the player's revision number changes, then hands the result
 * to the renderer.
 */
#include "platform/render/render_settings.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>
#include <utility>

namespace md {

namespace {

// A name's position is its quality number, which also indexes kShadowSizes in the renderer, so the
// order matters.
constexpr std::array<const char*, 4> kShadowQualities = {"off", "low", "medium", "high"};
constexpr std::array<int, 4> kSampleCounts = {0, 2, 4, 8};

// The shadow quality a value names (0 off to 3 high), or -1.
int shadowQualityOf(const std::string& value) {
  for (std::size_t q = 0; q < kShadowQualities.size(); ++q)
    if (value == kShadowQualities[q]) return static_cast<int>(q);
  return -1;
}

// The samples a value names (kAutoSamples for "auto"), or -2.
int samplesOf(const std::string& value) {
  if (value == "auto") return RendererOptions::kAutoSamples;
  // Compares whole text, so "4" matches but "04" or "4x" does not.
  for (int n : kSampleCounts)
    if (value == std::to_string(n)) return n;
  return -2;
}

}  // namespace

void readRenderSettings(const Settings& settings, RendererOptions& options) {
  // Clamped because it indexes the names: 7 would give "high" as the default, -1 "off".
  const auto current = static_cast<std::size_t>(std::clamp(options.shadowQuality, 0, 3));
  const std::string shadows = settings.get("render.shadows", kShadowQualities[current]);
  options.shadowQuality = shadowQualityOf(shadows);
  if (options.shadowQuality < 0)
    throw std::runtime_error("setting 'render.shadows' must be \"off\", \"low\", \"medium\" or \"high\", got \"" + shadows + "\"");

  const std::string msaa = settings.get("render.msaa", options.msaaSamples == RendererOptions::kAutoSamples
                                                          ? std::string("auto")
                                                          : std::to_string(options.msaaSamples));
  options.msaaSamples = samplesOf(msaa);
  if (options.msaaSamples == -2)
    throw std::runtime_error("setting 'render.msaa' must be \"auto\" or 0, 2, 4 or 8 samples a pixel, got \"" + msaa + "\"");

  auto onOff = [&](const std::string& name, bool& option) {
    const std::string v = settings.get(name, option ? "on" : "off");
    if (v != "on" && v != "off") throw std::runtime_error("setting '" + name + "' must be \"on\" or \"off\", got \"" + v + "\"");
    option = v == "on";
  };
  onOff("render.effects.headlights", options.headlights);
  onOff("render.effects.skidmarks", options.skidMarks);
  onOff("render.effects.dust", options.dust);
}

void readPlayerRenderSettings(const PlayerSettings& player, RendererOptions& options) {
  // The player's file was checked against its own choices when read; a value the renderer
  // does not know keeps the option as it is.
  if (player.isSet("render.shadows")) {
    const int q = shadowQualityOf(player.get("render.shadows"));
    if (q >= 0) options.shadowQuality = q;
  }
  if (player.isSet("render.msaa")) {
    const int n = samplesOf(player.get("render.msaa"));
    if (n != -2) options.msaaSamples = n;
  }
}

// Starting at the current revision makes follow() idle until the next change, so choices already
// set must reach the renderer separately. Both references must outlive this object.
RenderQualityFollower::RenderQualityFollower(const PlayerSettings& player, Renderer& renderer, RendererOptions shipped)
    : player_(player), renderer_(renderer), shipped_(std::move(shipped)), applied_(player.revision()) {}

void RenderQualityFollower::follow() {
  if (player_.revision() == applied_) return;
  applied_ = player_.revision();
  // Starting from the shipped options, not the last result, lets a choice the player has cleared
  // fall back.
  RendererOptions wanted = shipped_;
  readPlayerRenderSettings(player_, wanted);
  renderer_.setQuality(wanted.shadowQuality, wanted.msaaSamples);
}

}  // namespace md
