// Text glyphs baked once from a TrueType file through stb_truetype into a picture, with
// the metrics to lay out lines. The canvas copies the picture into its atlas and draws text
// as one quad per glyph. Baked: printable ASCII and Latin-1 (accents, "°", "×").
// Other code points are drawn as "?".
#pragma once

#include <glm/vec2.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/picture.h"

namespace sky {

inline constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct GlyphBox {
  // Relative to the pen on the baseline, y up, in pixels of text of the baked size.
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};
  // Pixel rectangle in image(), rows from the top: (x0, y0) top-left, (x1, y1) bottom-right.
  glm::vec2 texMin{0.0f};
  glm::vec2 texMax{0.0f};
  float advance = 0.0f;
};

class FontAtlas {
 public:
  // Bakes `ttfPath` with glyphs `pixelHeight` high into a `width` x `height` RGBA picture
  // (white, alpha = coverage). Logs and returns false for a missing or unreadable file or
  // a picture too small for the glyphs.
  bool bake(const std::string& ttfPath, float pixelHeight, int width, int height, Log& log);
  bool baked() const { return !glyphs_.empty(); }

  const Picture& image() const { return image_; }
  float bakedSize() const { return pixelHeight_; }
  // The glyph for a code point; unknown code points give '?'.
  const GlyphBox& glyph(char32_t codePoint) const;
  // Metrics for text `size` pixels high.
  float ascent(float size) const { return ascent_ * size / pixelHeight_; }
  float descent(float size) const { return descent_ * size / pixelHeight_; }  // negative
  float lineHeight(float size) const { return lineHeight_ * size / pixelHeight_; }
  // Width of one line of UTF-8 text `size` pixels high (the widest line for several).
  float measure(std::string_view utf8, float size) const;

 private:
  Picture image_;
  float pixelHeight_ = 1.0f;
  float ascent_ = 0.0f, descent_ = 0.0f, lineHeight_ = 0.0f;
  std::vector<GlyphBox> glyphs_;  // indexed by glyphIndex()
  static int glyphIndex(char32_t codePoint);
};

// Decodes the next code point of UTF-8 text at `pos` and moves `pos` past it. Malformed
// bytes decode as U+FFFD, one byte at a time.
char32_t nextCodePoint(std::string_view text, size_t& pos);

}  // namespace sky
