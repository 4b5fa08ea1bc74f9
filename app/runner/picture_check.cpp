/*
 * Compares two pictures by block averages instead of pixel by pixel. checkPicture loads the stored
 * file, turns away unequal sizes and short buffers, then lets blockMeans reduce both pictures to
 * the same grid. Blocks whose means lie too far apart are counted, and their share decides the
 * answer. An empty string means a match; a failure comes back as text and is not thrown.
 */
#include "app/runner/picture_check.h"

#include <stb_image.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace app {

namespace {
// Mean red, green and blue of each block, row by row.
std::vector<double> blockMeans(const uint8_t* rgba, int width, int height, int block, int& columns, int& rows) {
  // Rounds up so a partial block at the right or bottom edge still counts: 100 pixels in blocks of
  // 16 give 7 columns, the last 4 pixels wide.
  columns = (width + block - 1) / block;
  rows = (height + block - 1) / block;
  std::vector<double> sum(static_cast<std::size_t>(columns * rows * 3), 0.0);
  std::vector<int> count(static_cast<std::size_t>(columns * rows), 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const std::size_t b = static_cast<std::size_t>((y / block) * columns + x / block);
      const uint8_t* p = rgba + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
      for (int c = 0; c < 3; ++c) sum[b * 3 + static_cast<std::size_t>(c)] += p[c];
      ++count[b];
    }
  // Divides by each block's own pixel count, since edge blocks hold fewer pixels than block *
  // block.
  for (std::size_t b = 0; b < count.size(); ++b)
    for (int c = 0; c < 3; ++c) sum[b * 3 + static_cast<std::size_t>(c)] /= count[b];
  return sum;
}
}  // namespace

std::string checkPicture(const std::vector<uint8_t>& rgba, int width, int height, const std::string& file,
                         const PictureTolerance& tolerance) {
  int w = 0, h = 0, n = 0;
  // Asking for 4 channels makes stb_image expand any file to RGBA, the layout blockMeans steps
  // through.
  std::unique_ptr<uint8_t, void (*)(void*)> stored(stbi_load(file.c_str(), &w, &h, &n, 4), stbi_image_free);
  if (!stored) return file + ": no picture to compare with (" + (stbi_failure_reason() ? stbi_failure_reason() : "unreadable") + ")";
  if (w != width || h != height)
    return file + ": the checked-in picture is " + std::to_string(w) + "x" + std::to_string(h) + ", the fresh one " +
           std::to_string(width) + "x" + std::to_string(height);
  if (rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) return file + ": nothing was drawn";
  int columns = 0, rows = 0;
  const std::vector<double> a = blockMeans(rgba.data(), width, height, tolerance.block, columns, rows);
  const std::vector<double> b = blockMeans(stored.get(), width, height, tolerance.block, columns, rows);
  int differing = 0;
  double sumX = 0, sumY = 0;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      const std::size_t i = static_cast<std::size_t>(r * columns + c) * 3;
      bool differs = false;
      for (int k = 0; k < 3; ++k) differs = differs || std::abs(a[i + static_cast<std::size_t>(k)] - b[i + static_cast<std::size_t>(k)]) > tolerance.colour;
      if (!differs) continue;
      ++differing;
      // Sums block centres in pixels: column 2 of 16-pixel blocks adds 40.
      sumX += (c + 0.5) * tolerance.block;
      sumY += (r + 0.5) * tolerance.block;
    }
  const double share = static_cast<double>(differing) / (columns * rows);
  // Past this line at least one block differs, given a share limit of zero or more, so the
  // averages below never divide by zero.
  if (share <= tolerance.blocks) return {};
  char line[256];
  std::snprintf(line, sizeof line, ": %.0f %% of the picture differs (at most %.0f %% may), most around %d,%d", share * 100,
                tolerance.blocks * 100, static_cast<int>(sumX / differing), static_cast<int>(sumY / differing));
  return file + line;
}

}  // namespace app
