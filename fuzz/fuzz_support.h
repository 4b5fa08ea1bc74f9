// Shared by the fuzz targets: a scratch folder of their own, and the shipped data they seed from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace fuzz {

/// The source tree's folder (scenes/, settings/, tests/scenarios/), compiled in.
std::filesystem::path sourceDir();

/// A folder of this process's own, removed at exit.
class ScratchDir {
 public:
  explicit ScratchDir(const std::string& name);
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  /// Writes `size` bytes to `name` inside the folder and returns the full path.
  std::string write(const std::string& name, const uint8_t* data, std::size_t size) const;

 private:
  std::filesystem::path path_;
};

}  // namespace fuzz
