// Letters for the UI: a TrueType face (DejaVu Sans from fonts-dejavu-core), baked into an
// atlas for each pixel size the window needs, so text is drawn at exactly its size and stays
// crisp however the window is scaled; and the layout of a text into a rectangle (line
// breaks, wrapping at the width, alignment, vertical centring). CPU side only: the renderer
// uploads the atlases.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/ui/layout.h"
#include "platform/ui/text.h"

namespace md {

/// A glyph bitmap set of one face at one pixel size, in one single-channel image.
struct GlyphAtlas {
  int pixelSize = 0;
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  ///< coverage, row 0 at the top
  float ascent = 0, lineHeight = 0;
  struct Glyph {
    float x0, y0, x1, y1;  ///< quad relative to the pen on the baseline, pixels
    float u0, v0, u1, v1;  ///< where it lies in the image, 0..1
    float advance;
  };
  /// Glyph of a code point; code points without one get '?'.
  const Glyph& glyph(uint32_t codePoint) const;
  std::map<uint32_t, Glyph> glyphs;
  uint64_t generation = 0;  ///< changes when the atlas is rebuilt (renderer: re-upload)
};

class Font {
 public:
  /// Reads a TrueType file; throws std::runtime_error naming it when it cannot be used.
  explicit Font(const std::string& path);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  /// The atlas for `pixelSize` (clamped to 6..160), baked on first use and kept; the
  /// least recently used ones go once more than a few sizes are kept.
  const GlyphAtlas& atlas(int pixelSize);
  /// Pixel sizes baked and kept now.
  std::size_t atlasCount() const { return atlases_.size(); }

 private:
  std::vector<unsigned char> data_;
  struct Info;
  std::unique_ptr<Info> info_;
  struct Entry {
    std::unique_ptr<GlyphAtlas> atlas;
    uint64_t lastUse = 0;
  };
  std::map<int, Entry> atlases_;
  uint64_t useClock_ = 0;
  uint64_t generations_ = 0;
};

/// One letter placed on the screen.
struct PlacedGlyph {
  ScreenRect rect;
  float u0, v0, u1, v1;
};

/// Code points of a UTF-8 string; a malformed byte reads as '?'.
std::vector<uint32_t> decodeUtf8(const std::string& text);

/// Lines of `text` as the atlas measures them: broken at line breaks and, between words,
/// where a line would grow wider than `maxWidth` pixels (a word wider than that stands alone).
std::vector<std::u32string> wrapLines(const std::string& text, const GlyphAtlas& atlas, float maxWidth);

/// The letters of `text` laid out in `rect`: wrapped at its width, aligned as asked, the
/// block of lines centred vertically. Whole-pixel positions, so letters stay sharp.
std::vector<PlacedGlyph> layoutText(const std::string& text, const GlyphAtlas& atlas, const ScreenRect& rect,
                                    Text::Align align);

}  // namespace md
