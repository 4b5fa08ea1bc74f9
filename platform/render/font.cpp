/*
 * Bakes a font's letters into one image per pixel size and lays out UTF-8 text with the result.
 * Font owns the file's bytes and a limited set of atlases, and bakes one when a size is asked for
 * that it does not hold. layoutText breaks text with wrapLines, which reads it through decodeUtf8;
 * both measure with the atlas they are given, so the placed letters fit that atlas alone. A
 * reference returned by Font::atlas lasts until that size is evicted, which a later request for
 * another size can cause.
 */
#include "platform/render/font.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <stb_rect_pack.h>
#include <stb_truetype.h>

namespace md {

namespace {
constexpr int kMinPixels = 6;
constexpr int kMaxPixels = 160;
constexpr std::size_t kKeptSizes = 12;
// Printable ASCII, Latin-1, dashes and quotes, the euro sign, arrows and the triangles of
// the driving controls: every letter the game's texts use.
constexpr int kRanges[][2] = {{32, 95}, {160, 96}, {0x2010, 24}, {0x20AC, 1}, {0x2190, 4}, {0x25B2, 15}};
constexpr int kRangeCount = sizeof kRanges / sizeof kRanges[0];
// The tags a TrueType, OpenType or collection file begins with.
bool looksLikeFont(const std::vector<unsigned char>& d) {
  if (d.size() < 12) return false;
  const std::string tag(d.begin(), d.begin() + 4);
  // The first tag starts with a zero byte, so its length is given; without it the string would end
  // up empty.
  return tag == std::string("\0\1\0\0", 4) || tag == "true" || tag == "typ1" || tag == "OTTO" || tag == "ttcf";
}
}  // namespace

// Defined here to keep stb_truetype out of the header. The destructor is defaulted in this file
// for the same reason: unique_ptr needs the complete type to delete it.
struct Font::Info {
  stbtt_fontinfo face;
};

// The fallback '?' is code point 63, within the first baked range of 32 to 126, so at() finds it
// in an atlas made by Font. On an atlas with no glyphs it would throw.
const GlyphAtlas::Glyph& GlyphAtlas::glyph(uint32_t codePoint) const {
  auto it = glyphs.find(codePoint);
  if (it != glyphs.end()) return it->second;
  return glyphs.at('?');
}

Font::Font(const std::string& path) : info_(std::make_unique<Info>()) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("font " + path + " cannot be read (install fonts-dejavu-core)");
  // stb_truetype keeps a pointer into these bytes instead of a copy, so data_ must not change
  // while info_ is in use.
  data_.assign(std::istreambuf_iterator<char>(in), {});
  // The reader trusts its input: only a file that starts like a font reaches it.
  const int offset = looksLikeFont(data_) ? stbtt_GetFontOffsetForIndex(data_.data(), 0) : -1;
  if (offset < 0 || !stbtt_InitFont(&info_->face, data_.data(), offset))
    throw std::runtime_error("font " + path + " is not a TrueType font");
}

Font::~Font() = default;

const GlyphAtlas& Font::atlas(int pixelSize) {
  // Clamping comes before the lookup, so requests for 200 and 160 share one atlas.
  pixelSize = std::clamp(pixelSize, kMinPixels, kMaxPixels);
  ++useClock_;
  auto found = atlases_.find(pixelSize);
  if (found != atlases_.end()) {
    found->second.lastUse = useClock_;
    return *found->second.atlas;
  }
  // Room is made before baking, which keeps the map at twelve entries at most. The smallest
  // lastUse marks the size left unused the longest.
  if (atlases_.size() >= kKeptSizes) {
    auto oldest = std::min_element(atlases_.begin(), atlases_.end(),
                                   [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; });
    atlases_.erase(oldest);
  }

  auto a = std::make_unique<GlyphAtlas>();
  a->pixelSize = pixelSize;
  // The counter never goes back, so a size that was evicted and baked again carries a new number.
  a->generation = ++generations_;
  const float px = static_cast<float>(pixelSize);
  std::vector<stbtt_packedchar> packed[kRangeCount];
  stbtt_pack_range ranges[kRangeCount];
  for (int r = 0; r < kRangeCount; ++r) {
    // Sized before its address goes into the range: the packer writes its results straight into
    // this array.
    packed[r].resize(static_cast<std::size_t>(kRanges[r][1]));
    ranges[r] = {px, kRanges[r][0], nullptr, kRanges[r][1], packed[r].data(), 0, 0};
  }
  // The smallest square that holds every letter.
  for (int side = 128;; side *= 2) {
    // Sides of 128, 256 and so on up to 4096 are tried; the next doubling gives up.
    if (side > 4096) throw std::runtime_error("letters of size " + std::to_string(pixelSize) + " do not fit an atlas");
    a->width = a->height = side;
    a->pixels.assign(static_cast<std::size_t>(side) * static_cast<std::size_t>(side), 0);
    stbtt_pack_context pc;
    // The 1 is the padding in pixels that keeps neighbouring letters apart.
    if (!stbtt_PackBegin(&pc, a->pixels.data(), side, side, 0, 1, nullptr)) throw std::runtime_error("font packing failed");
    // Without oversampling a baked letter has one texel per screen pixel, which the exact copy in
    // layoutText relies on.
    stbtt_PackSetOversampling(&pc, 1, 1);
    const int ok = stbtt_PackFontRanges(&pc, data_.data(), 0, ranges, kRangeCount);
    stbtt_PackEnd(&pc);
    if (ok) break;
  }
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info_->face, &ascent, &descent, &gap);
  const float scale = stbtt_ScaleForPixelHeight(&info_->face, px);
  a->ascent = static_cast<float>(ascent) * scale;
  // The descent is negative, below the baseline, so subtracting it adds height. Ascent 1900,
  // descent -500 and gap 0 at 24 pixels give scale 0.01 and a line height of 24.
  a->lineHeight = static_cast<float>(ascent - descent + gap) * scale;
  for (int r = 0; r < kRangeCount; ++r) {
    for (int i = 0; i < kRanges[r][1]; ++i) {
      const stbtt_packedchar& c = packed[r][static_cast<std::size_t>(i)];
      const float w = static_cast<float>(a->width), h = static_cast<float>(a->height);
      a->glyphs[static_cast<uint32_t>(kRanges[r][0] + i)] = {
          c.xoff,     c.yoff,     c.xoff2,    c.yoff2, static_cast<float>(c.x0) / w, static_cast<float>(c.y0) / h,
          static_cast<float>(c.x1) / w, static_cast<float>(c.y1) / h, c.xadvance};
    }
  }
  // The entry is created only after baking succeeds, so an exception above leaves no empty atlas
  // in the map.
  Entry& e = atlases_[pixelSize];
  e.atlas = std::move(a);
  e.lastUse = useClock_;
  return *e.atlas;
}

std::vector<uint32_t> decodeUtf8(const std::string& text) {
  std::vector<uint32_t> out;
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    // The lead byte's high bits tell how many bytes follow; -1 marks a byte that cannot start a
    // sequence. The test below also turns a sequence cut off by the end of the text into '?'.
    int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size()) {
      out.push_back('?');
      ++i;
      continue;
    }
    // The mask keeps the lead byte's payload. For E2 82 AC, two bytes follow, the mask is 0F, and
    // the value grows from 2 to 82 to 20AC (hex), the euro sign.
    uint32_t cp = extra == 0 ? b : b & (0x3F >> extra);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      const auto c = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((c & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (c & 0x3F);
    }
    out.push_back(ok ? cp : '?');
    // After a bad sequence only one byte is skipped, so C3 followed by 'A' yields '?' and then 'A'
    // instead of losing the letter.
    i += ok ? static_cast<std::size_t>(extra) + 1 : 1;
  }
  return out;
}

std::vector<std::u32string> wrapLines(const std::string& text, const GlyphAtlas& atlas, float maxWidth) {
  std::vector<std::u32string> lines;
  std::u32string line, word;
  float lineWidth = 0, wordWidth = 0, spaceWidth = atlas.glyph(' ').advance;
  auto flushWord = [&] {
    // Repeated or leading spaces arrive here with no word and vanish, so words end up one space
    // apart.
    if (word.empty()) return;
    // With a line of 60, a space of 5 and a word of 40, 105 is needed; at a maximum of 100 the
    // word starts a new line.
    const float needed = line.empty() ? wordWidth : lineWidth + spaceWidth + wordWidth;
    if (!line.empty() && needed > maxWidth) {
      lines.push_back(line);
      line.clear();
      lineWidth = 0;
    }
    if (!line.empty()) {
      line += U' ';
      lineWidth += spaceWidth;
    }
    line += word;
    lineWidth += wordWidth;
    word.clear();
    wordWidth = 0;
  };
  for (uint32_t cp : decodeUtf8(text)) {
    // A break pushes the line even when it is empty, which keeps blank lines.
    if (cp == '\n') {
      flushWord();
      lines.push_back(line);
      line.clear();
      lineWidth = 0;
    } else if (cp == ' ') {
      flushWord();
    } else {
      word += static_cast<char32_t>(cp);
      wordWidth += atlas.glyph(cp).advance;
    }
  }
  flushWord();
  // Empty text gives one empty line, while a final line break adds none after it.
  if (!line.empty() || lines.empty()) lines.push_back(line);
  return lines;
}

std::vector<PlacedGlyph> layoutText(const std::string& text, const GlyphAtlas& atlas, const ScreenRect& rect,
                                    Text::Align align) {
  std::vector<PlacedGlyph> out;
  const std::vector<std::u32string> lines = wrapLines(text, atlas, rect.w);
  const float blockHeight = atlas.lineHeight * static_cast<float>(lines.size());
  // For a rectangle at y 100 of height 40, one line of height 24 and ascent 19, the baseline is
  // 100 + 8 + 19 = 127. A block taller than the rectangle sticks out equally above and below.
  float baseline = std::round(rect.y + (rect.h - blockHeight) * 0.5f + atlas.ascent);
  for (const std::u32string& line : lines) {
    float width = 0;
    for (char32_t cp : line) width += atlas.glyph(cp).advance;
    float pen = align == Text::Align::Left    ? rect.x
                : align == Text::Align::Right ? rect.x + rect.w - width
                                              : rect.x + (rect.w - width) * 0.5f;
    for (char32_t cp : line) {
      const GlyphAtlas::Glyph& g = atlas.glyph(cp);
      // Each letter on whole pixels, as it was baked: nearest sampling then copies it exactly.
      if (g.x1 > g.x0 && g.y1 > g.y0)
        out.push_back({{std::round(pen + g.x0), baseline + g.y0, g.x1 - g.x0, g.y1 - g.y0}, g.u0, g.v0, g.u1, g.v1});
      // The pen keeps its fraction and only the drawn position is rounded, so rounding errors do
      // not add up along a line.
      pen += g.advance;
    }
    baseline += std::round(atlas.lineHeight);
  }
  return out;
}

}  // namespace md
