// Fuzz target: a settings file given with --settings, merged over the shipped defaults and
// then put through the ad checks every start makes (readAdSettings), as the program does.
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "fuzz/fuzz_support.h"
#include "platform/ads/ad_settings.h"
#include "platform/core/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const fuzz::ScratchDir dir("ad_settings");
  static const md::Settings shipped = md::Settings::load((fuzz::sourceDir() / "settings" / "default.json").string());
  const std::string path = dir.write("settings.json", data, size);
  try {
    md::Settings settings = shipped;
    settings.merge(md::Settings::load(path));
    md::readAdSettings(settings);
  } catch (const std::runtime_error&) {
    // refused, naming the file and the setting
  }
  return 0;
}
