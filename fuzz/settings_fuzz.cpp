// Fuzz target: a settings file, read as the program reads --settings FILE, and as the
// player's settings file: never a throw, a bad one told in one line with the defaults kept.
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "fuzz/fuzz_support.h"
#include "platform/core/player_settings.h"
#include "platform/core/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const fuzz::ScratchDir dir("settings");
  const std::string path = dir.write("settings.json", data, size);
  try {
    md::Settings::load(path);
  } catch (const std::runtime_error&) {
    // refused, naming the file
  }
  const md::PlayerSettings player(path);
  if (player.notice().find('\n') != std::string::npos) __builtin_trap();
  if (!player.notice().empty() && player.get("audio.master") != "1") __builtin_trap();
  return 0;
}
