// A fresh picture against a checked-in PNG: the same picture, or one with shading noise and
// a few changed pixels, matches; a panel that appeared, another size, a missing file do not,
// each told in one line naming the file.
#include "app/runner/picture_check.h"

#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <algorithm>

#include "support/temp_dir.h"

namespace {

std::vector<uint8_t> gradient(int w, int h) {
  std::vector<uint8_t> p(static_cast<std::size_t>(w * h * 4));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* q = &p[static_cast<std::size_t>((y * w + x) * 4)];
      q[0] = static_cast<uint8_t>(x * 255 / w);
      q[1] = static_cast<uint8_t>(y * 255 / h);
      q[2] = 120;
      q[3] = 255;
    }
  return p;
}

void paint(std::vector<uint8_t>& p, int w, int x0, int y0, int x1, int y1, uint8_t v) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      for (int c = 0; c < 3; ++c) p[static_cast<std::size_t>((y * w + x) * 4 + c)] = v;
}

TEST(PictureCheckTest, SmallChangesPassAndAChangedLookFailsSayingWhere) {
  mdtest::TempDir dir;
  const int w = 320, h = 180;
  const std::string file = (dir.path() / "shot.png").string();
  const std::vector<uint8_t> shot = gradient(w, h);
  ASSERT_TRUE(stbi_write_png(file.c_str(), w, h, 4, shot.data(), w * 4));

  EXPECT_EQ(app::checkPicture(shot, w, h, file), "");
  std::vector<uint8_t> noisy = shot;
  for (std::size_t i = 0; i < noisy.size(); i += 4) noisy[i] = static_cast<uint8_t>(std::min<int>(255, noisy[i] + static_cast<int>(i % 7) * 3));
  paint(noisy, w, 10, 10, 14, 14, 0);  // a few stray pixels: an edge drawn differently
  EXPECT_EQ(app::checkPicture(noisy, w, h, file), "");

  std::vector<uint8_t> panel = shot;
  paint(panel, w, 200, 100, 300, 170, 255);  // a panel that was not there: 12 % of the picture
  const std::string why = app::checkPicture(panel, w, h, file);
  EXPECT_NE(why.find(file + ": "), std::string::npos) << why;
  EXPECT_NE(why.find("% of the picture differs"), std::string::npos) << why;
  EXPECT_NE(why.find("most around 2"), std::string::npos) << why;  // x about 250
  EXPECT_EQ(why.find('\n'), std::string::npos);

  EXPECT_NE(app::checkPicture(gradient(160, 90), 160, 90, file).find("the checked-in picture is 320x180"), std::string::npos);
  EXPECT_NE(app::checkPicture(shot, w, h, file + ".none").find("no picture to compare with"), std::string::npos);
}

}  // namespace
