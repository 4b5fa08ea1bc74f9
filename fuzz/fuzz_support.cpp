/*
 * Locates the source data and keeps a scratch folder, named by purpose and process id, from
 * construction to destruction.
 */
#include "fuzz/fuzz_support.h"

#include <unistd.h>

#include <fstream>

namespace fuzz {

std::filesystem::path sourceDir() { return MD_SOURCE_DIR; }

ScratchDir::ScratchDir(const std::string& name)
    : path_(std::filesystem::temp_directory_path() / ("melondrive-fuzz-" + name + "-" + std::to_string(::getpid()))) {
  // An ended process with the same id may have left files here.
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

ScratchDir::~ScratchDir() {
  // The error_code overload does not report failure by throwing, which would end the program
  // inside a destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string ScratchDir::write(const std::string& name, const uint8_t* data, std::size_t size) const {
  const auto p = path_ / name;
  // The temporary stream closes at the end of this statement, so the bytes are flushed before the
  // path is returned.
  std::ofstream(p, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                             static_cast<std::streamsize>(size));
  return p.string();
}

}  // namespace fuzz
