// Whether a fresh picture still looks like a checked-in one: both are cut into blocks of
// 16 x 16 pixels and each block's mean colour compared, so shading noise, anti-aliased edges
// and a slightly moved shadow pass while a missing panel, another scene or a changed layout
// do not. The screenshots of docs/ stay current this way (docs/screenshots.md).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace app {

struct PictureTolerance {
  int block = 16;            ///< block side in pixels
  int colour = 28;           ///< a block differs when a channel's mean differs by more (0..255)
  double blocks = 0.06;      ///< the pictures differ when more than this share of blocks does
};

/// Empty when the RGBA picture of `width` x `height` matches the PNG `file` within `tolerance`;
/// otherwise why not, in one line naming the file (unreadable, another size, the share of
/// blocks that differ and where the most lie).
std::string checkPicture(const std::vector<uint8_t>& rgba, int width, int height, const std::string& file,
                         const PictureTolerance& tolerance = {});

}  // namespace app
