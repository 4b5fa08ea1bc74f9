#include "platform/render/render_settings.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

namespace md {

namespace {

constexpr std::array<const char*, 4> kShadowQualities = {"off", "low", "medium", "high"};
constexpr std::array<int, 4> kSampleCounts = {0, 2, 4, 8};

}  // namespace

void readRenderSettings(const Settings& settings, RendererOptions& options) {
  const auto current = static_cast<std::size_t>(std::clamp(options.shadowQuality, 0, 3));
  const std::string shadows = settings.get("render.shadows", kShadowQualities[current]);
  bool known = false;
  for (std::size_t q = 0; q < kShadowQualities.size(); ++q)
    if (shadows == kShadowQualities[q]) {
      options.shadowQuality = static_cast<int>(q);
      known = true;
    }
  if (!known)
    throw std::runtime_error("setting 'render.shadows' must be \"off\", \"low\", \"medium\" or \"high\", got \"" + shadows + "\"");

  const std::string msaa = settings.get("render.msaa", options.msaaSamples == RendererOptions::kAutoSamples
                                                          ? std::string("auto")
                                                          : std::to_string(options.msaaSamples));
  known = msaa == "auto";
  if (known) options.msaaSamples = RendererOptions::kAutoSamples;
  for (int n : kSampleCounts)
    if (msaa == std::to_string(n)) {
      options.msaaSamples = n;
      known = true;
    }
  if (!known) throw std::runtime_error("setting 'render.msaa' must be \"auto\" or 0, 2, 4 or 8 samples a pixel, got \"" + msaa + "\"");

  auto onOff = [&](const std::string& name, bool& option) {
    const std::string v = settings.get(name, option ? "on" : "off");
    if (v != "on" && v != "off") throw std::runtime_error("setting '" + name + "' must be \"on\" or \"off\", got \"" + v + "\"");
    option = v == "on";
  };
  onOff("render.effects.headlights", options.headlights);
  onOff("render.effects.skidmarks", options.skidMarks);
  onOff("render.effects.dust", options.dust);
}

}  // namespace md
