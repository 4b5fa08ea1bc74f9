/*
 * Loads an image file into RGBA bytes in memory: the file is read under a size cap, its header
 * checked, and only then its pixels decoded.
 */
#include "platform/render/image_file.h"

#include <stb_image.h>

#include <new>
#include <stdexcept>

#include "platform/core/input_file.h"

namespace md {

ImagePixels loadImageFile(const std::string& path) {
  const std::string bytes = readInputFile(path, "image", kMaxImageFileBytes);
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int size = static_cast<int>(bytes.size());
  int w = 0, h = 0, n = 0;
  // The size is read from the header before anything is decoded.
  if (!stbi_info_from_memory(data, size, &w, &h, &n))
    throw std::runtime_error(path + ": not a readable image: " + (stbi_failure_reason() ? stbi_failure_reason() : "unknown"));
  // Bounding both sides first caps the decoded picture at 4096 x 4096 x 4 bytes, 64 MiB.
  if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide)
    throw std::runtime_error(path + ": image of " + std::to_string(w) + "x" + std::to_string(h) +
                             " pixels, larger than " + std::to_string(kMaxImageSide) + " a side");
  ImagePixels image;
  try {
    // The final 4 forces four channels whatever the file holds; n receives the file's own count.
    stbi_uc* pixels = stbi_load_from_memory(data, size, &image.width, &image.height, &n, 4);
    if (!pixels)
      throw std::runtime_error(path + ": not a readable image: " + (stbi_failure_reason() ? stbi_failure_reason() : "unknown"));
    image.rgba.assign(pixels, pixels + static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4);
    stbi_image_free(pixels);
  } catch (const std::bad_alloc&) {
    // Only a failed allocation is reworded here; the decode error thrown above passes through
    // unchanged.
    throw std::runtime_error(path + ": not enough memory to load the image");
  }
  return image;
}

}  // namespace md
