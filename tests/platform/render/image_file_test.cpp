// Panel images are read as every file from outside is: only a regular file under the size
// limit, its picture no larger than the side limit, and every refusal names the file.
#include "platform/render/image_file.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "support/temp_dir.h"

namespace {

// A real 2x1 PNG file whose header then says it is `w` x `h` pixels.
std::string pngSaying(const mdtest::TempDir& dir, uint32_t w, uint32_t h) {
  const std::string path = (dir.path() / "huge.png").string();
  const unsigned char pixels[8] = {};
  // Two pixels of 4 bytes make a row of 8. A failure throws because gtest's ASSERT macros cannot
  // be used in a function that returns a value.
  if (!stbi_write_png(path.c_str(), 2, 1, 4, pixels, 8)) throw std::runtime_error("cannot write " + path);
  std::string bytes;
  {
    // The inner scope closes the file before it is written again under the same name.
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  // In a PNG the width is at bytes 16 to 19 and the height at 20 to 23, highest byte first. A
  // width of 5000 is 0x1388, stored as 00 00 13 88.
  for (int i = 0; i < 4; ++i) {
    bytes[static_cast<std::size_t>(16 + i)] = static_cast<char>((w >> (24 - 8 * i)) & 0xff);
    bytes[static_cast<std::size_t>(20 + i)] = static_cast<char>((h >> (24 - 8 * i)) & 0xff);
  }
  return dir.write("huge.png", bytes);
}

TEST(ImageFile, AGoodImageIsDecodedToRgbaPixels) {
  mdtest::TempDir dir;
  const std::string path = (dir.path() / "dot.png").string();
  const unsigned char pixels[] = {255, 0, 0, 255, 0, 255, 0, 255};
  ASSERT_TRUE(stbi_write_png(path.c_str(), 2, 1, 4, pixels, 8));
  const md::ImagePixels image = md::loadImageFile(path);
  EXPECT_EQ(image.width, 2);
  EXPECT_EQ(image.height, 1);
  EXPECT_EQ(image.rgba, std::vector<unsigned char>(pixels, pixels + 8));
}

TEST(ImageFile, WhatIsNotASmallRegularImageFileIsRefusedWithItsName) {
  mdtest::TempDir dir;
  // A plain open of a pipe with no writer would wait for ever, so a loader that does not guard
  // against that hangs here.
  ASSERT_EQ(mkfifo((dir.path() / "fifo.png").c_str(), 0600), 0);
  const std::string big = dir.write("big.png", "x");
  // Grows the file to one byte over the limit without writing all that content.
  std::filesystem::resize_file(big, md::kMaxImageFileBytes + 1);
  // Each path with a part of the message it must give. In the last case only the width is over the
  // limit.
  const std::pair<std::string, std::string> cases[] = {
      {(dir.path() / "missing.png").string(), "cannot open image"},
      {(dir.path() / "fifo.png").string(), "cannot read image: not a regular file"},
      {"/dev/zero", "cannot read image: not a regular file"},
      {big, "larger than " + std::to_string(md::kMaxImageFileBytes) + " bytes"},
      {dir.write("text.png", "not a picture"), "not a readable image"},
      {pngSaying(dir, 5000, 3000), "image of 5000x3000 pixels, larger than 4096 a side"},
  };
  for (const auto& [path, reason] : cases) {
    SCOPED_TRACE(path);
    try {
      md::loadImageFile(path);
      ADD_FAILURE() << "loaded";
    } catch (const std::runtime_error& e) {
      // Finding the prefix at position 0 means the message starts with the path.
      EXPECT_EQ(std::string(e.what()).rfind(path + ": ", 0), 0u) << e.what();
      EXPECT_NE(std::string(e.what()).find(reason), std::string::npos) << e.what();
    }
  }
}

}  // namespace
