// Letters are baked at the exact pixel size asked for (so text is sharp at any window
// size), texts wrap between words at the rectangle's width, and the block of lines is
// aligned and centred in its rectangle on whole pixels.
#include "platform/render/font.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Follows text from bytes to placed glyphs: decoding UTF-8, baking an atlas per pixel size,
// breaking lines by the glyphs' advances and setting them in a rectangle. Wrapping and layout both
// take an atlas, so their widths depend on the pixel size it was baked at. Most tests load the
// font at this path and fail where it is not installed.
const char* const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

TEST(Font, EachPixelSizeHasItsOwnAtlasAndOldSizesGo) {
  md::Font font(kFont);
  const md::GlyphAtlas& small = font.atlas(20);
  const md::GlyphAtlas& big = font.atlas(40);
  EXPECT_EQ(small.pixelSize, 20);
  EXPECT_EQ(big.pixelSize, 40);
  EXPECT_NEAR(big.glyph('M').advance, 2 * small.glyph('M').advance, 1.5);
  // Compares addresses: asking again must return the same atlas, not a new one baked alike.
  EXPECT_EQ(&font.atlas(20), &small) << "a size in use is kept";
  // Thirty sizes pass through, of which at most 12 atlases stay. The references small and big may
  // be dead after this loop and must not be used again.
  for (int px = 10; px < 40; ++px) font.atlas(px);
  EXPECT_LE(font.atlasCount(), 12u) << "resizing a window does not pile up atlases";
  EXPECT_EQ(font.atlas(1000).pixelSize, 160) << "sizes are bounded";
}

TEST(Font, AFileThatIsNoFontIsRefusedWithItsName) {
  EXPECT_THROW(md::Font("/nonexistent/DejaVuSans.ttf"), std::runtime_error);
  try {
    // This path is expected to hold plain text, so the refusal comes from the content and not from
    // a missing file.
    md::Font("/etc/hostname");
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("/etc/hostname"), std::string::npos);
  }
}

TEST(Font, Utf8IsDecodedAndBrokenBytesReadAsQuestionMarks) {
  EXPECT_EQ(md::decodeUtf8("a\xc3\xa9\xe2\x80\x94"), (std::vector<uint32_t>{'a', 0xE9, 0x2014}));
  // 0xFF can never start a sequence, and the last 0xC3 lacks its second byte. The literal is split
  // because the b would otherwise be read as part of the hex escape.
  EXPECT_EQ(md::decodeUtf8("\xff" "b\xc3"), (std::vector<uint32_t>{'?', 'b', '?'}));
}

TEST(Font, TextWrapsBetweenWordsAtTheWidth) {
  md::Font font(kFont);
  const md::GlyphAtlas& a = font.atlas(20);
  // Two words and a space fit with one pixel to spare, so the third word must go to a new line.
  // The space at the break is dropped.
  const float word = a.glyph('x').advance * 4;
  // "xxxx xxxx xxxx" in a rectangle two words wide.
  const auto lines = md::wrapLines("xxxx xxxx xxxx", a, word * 2 + a.glyph(' ').advance + 1);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], U"xxxx xxxx");
  EXPECT_EQ(lines[1], U"xxxx");
  EXPECT_EQ(md::wrapLines("one\ntwo", a, 1000).size(), 2u);
  EXPECT_EQ(md::wrapLines("unbreakable", a, 5).size(), 1u) << "a word wider than the line stands alone";
  // Empty text still gives one line, so callers can count on at least one.
  EXPECT_EQ(md::wrapLines("", a, 100).size(), 1u);
}

TEST(Font, LinesAreAlignedAndCentredOnWholePixels) {
  md::Font font(kFont);
  const md::GlyphAtlas& a = font.atlas(24);
  const md::ScreenRect rect{100, 50, 400, 100};
  for (md::Text::Align align : {md::Text::Align::Left, md::Text::Align::Center, md::Text::Align::Right}) {
    const auto glyphs = md::layoutText("Melon", a, rect, align);
    ASSERT_EQ(glyphs.size(), 5u);
    const float left = glyphs.front().rect.x, right = glyphs.back().rect.x + glyphs.back().rect.w;
    // Each x must equal its own rounding, since a glyph set between pixels would be blurred.
    for (const md::PlacedGlyph& g : glyphs) EXPECT_EQ(g.rect.x, std::round(g.rect.x));
    if (align == md::Text::Align::Left) {
      EXPECT_NEAR(left, rect.x, 3);
    } else if (align == md::Text::Align::Right) {
      EXPECT_NEAR(right, rect.x + rect.w, 3);
    } else {
      EXPECT_NEAR((left + right) / 2, rect.x + rect.w / 2, 3);
    }
    // Starting values far outside the rectangle, so the first glyph replaces both.
    float top = 1e9f, bottom = -1e9f;
    for (const md::PlacedGlyph& g : glyphs) {
      top = std::min(top, g.rect.y);
      bottom = std::max(bottom, g.rect.y + g.rect.h);
    }
    // The tolerance is needed because the letters' boxes need not fill the line's height evenly.
    EXPECT_NEAR((top + bottom) / 2, rect.y + rect.h / 2, 4);
  }
}

}  // namespace
