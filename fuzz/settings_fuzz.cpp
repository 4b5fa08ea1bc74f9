// Fuzz target: a settings file, read as the program reads --settings FILE.
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "fuzz/fuzz_support.h"
#include "platform/core/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const fuzz::ScratchDir dir("settings");
  const std::string path = dir.write("settings.json", data, size);
  try {
    md::Settings::load(path);
  } catch (const std::runtime_error&) {
    // refused, naming the file
  }
  return 0;
}
