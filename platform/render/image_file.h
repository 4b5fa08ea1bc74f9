// Images of ours that panels draw (the data folder's images/): read with the checks every
// file from outside gets, so a FIFO, a device or a huge picture is refused by name.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace md {

/// Largest image file read.
inline constexpr std::size_t kMaxImageFileBytes = 16u << 20;
/// Widest and tallest image decoded, in pixels.
inline constexpr int kMaxImageSide = 4096;

struct ImagePixels {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgba;  ///< four bytes a pixel, top row first
};

/// Reads and decodes the image file at `path` (PNG, JPEG, ...); throws std::runtime_error
/// "<path>: <reason>" when it is not a regular file, too large, or cannot be decoded.
ImagePixels loadImageFile(const std::string& path);

}  // namespace md
