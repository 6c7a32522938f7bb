/*
 * Bakes a font's glyphs into a white picture whose alpha is coverage, then serves lookup and
 * measuring from the stored boxes. bake() packs two code point ranges back to back, and
 * glyphIndex() has to mirror that order. Metrics are kept at the baked size and scaled per call by
 * size / pixelHeight_. measure() walks UTF-8 with nextCodePoint(), whose U+FFFD for malformed
 * bytes ends up as the '?' glyph.
 */
#include "engine/render/font_atlas.h"

#include <stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace sky {

namespace {
// Two ranges of code points: ' '..'~' and U+00A0..U+00FF.
constexpr int kAsciiFirst = 32, kAsciiCount = 95;
constexpr int kLatinFirst = 160, kLatinCount = 96;
}  // namespace

// Maps a code point to its slot: ASCII fills 0..94 and Latin-1 follows from 95, so U+00B0 (176)
// gives 95 + 176 - 160 = 111. Anything else gets slot 31, '?', which keeps the result inside the
// 191 baked glyphs.
int FontAtlas::glyphIndex(char32_t cp) {
  if (cp >= kAsciiFirst && cp < static_cast<char32_t>(kAsciiFirst + kAsciiCount))
    return static_cast<int>(cp) - kAsciiFirst;
  if (cp >= kLatinFirst && cp < static_cast<char32_t>(kLatinFirst + kLatinCount))
    return kAsciiCount + static_cast<int>(cp) - kLatinFirst;
  return '?' - kAsciiFirst;
}

bool FontAtlas::bake(const std::string& ttfPath, float pixelHeight, int width, int height,
                     Log& log) {
  // Cleared first, so any failed bake leaves baked() false and glyph() returning the empty box.
  glyphs_.clear();
  std::ifstream file(ttfPath, std::ios::binary);
  std::vector<unsigned char> data((std::istreambuf_iterator<char>(file)),
                                  std::istreambuf_iterator<char>());
  stbtt_fontinfo info;
  if (!file.good() && !file.eof()) data.clear();
  // The empty test must come first: it keeps stb from reading a buffer with no bytes.
  if (data.empty() ||
      !stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
    log.error("render: cannot load font " + ttfPath);
    return false;
  }
  pixelHeight_ = std::max(pixelHeight, 4.0f);
  std::vector<unsigned char> coverage(static_cast<size_t>(width) * height);
  std::vector<stbtt_packedchar> packed(kAsciiCount + kLatinCount);
  stbtt_pack_context pack;
  if (!stbtt_PackBegin(&pack, coverage.data(), width, height, 0, 1, nullptr)) {
    log.error("render: cannot start packing font " + ttfPath);
    return false;
  }
  // Oversampling across the glyphs keeps small text crisp when it lands between pixels.
  stbtt_PackSetOversampling(&pack, 2, 1);
  stbtt_pack_range ranges[2] = {};
  // A null code point array means consecutive code points from the given first one. The second
  // range writes its results 95 entries in, the layout glyphIndex() relies on.
  ranges[0] = {pixelHeight_, kAsciiFirst, nullptr, kAsciiCount, packed.data(), 0, 0};
  ranges[1] = {pixelHeight_, kLatinFirst, nullptr, kLatinCount, packed.data() + kAsciiCount, 0, 0};
  bool ok = stbtt_PackFontRanges(&pack, data.data(), 0, ranges, 2) != 0;
  // Ends the packing before the result is checked, so the context is released on failure too.
  stbtt_PackEnd(&pack);
  if (!ok) {
    log.error("render: font " + ttfPath + " does not fit a " + std::to_string(width) + "x" +
              std::to_string(height) + " atlas at " + std::to_string(pixelHeight_) + " px");
    return false;
  }
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  // This scale makes ascent - descent equal pixelHeight_, matching the size the glyphs were packed
  // at. descent is negative, so subtracting it below adds to the line height.
  float scale = stbtt_ScaleForPixelHeight(&info, pixelHeight_);
  ascent_ = ascent * scale;
  descent_ = descent * scale;
  lineHeight_ = (ascent - descent + gap) * scale;

  // Colour is white even where coverage is zero, so filtering at glyph edges blends alpha without
  // darkening the colour.
  image_ = Picture::blank(width, height, 4, {255, 255, 255, 0});
  for (size_t i = 0; i < coverage.size(); ++i) image_.pixels[i * 4 + 3] = coverage[i];
  glyphs_.resize(packed.size());
  for (size_t i = 0; i < packed.size(); ++i) {
    const stbtt_packedchar& p = packed[i];
    GlyphBox& g = glyphs_[i];
    // Negating swaps the roles of top and bottom: yoff = -10 and yoff2 = 2 become max.y = 10 and
    // min.y = -2.
    g.min = {p.xoff, -p.yoff2};  // stb's y runs down from the baseline
    g.max = {p.xoff2, -p.yoff};
    // These are picture pixels, not 0..1 coordinates. With 2x horizontal oversampling the
    // rectangle is about twice as wide as the box drawn from it.
    g.texMin = {p.x0, p.y0};
    g.texMax = {p.x1, p.y1};
    g.advance = p.xadvance;
  }
  return true;
}

const GlyphBox& FontAtlas::glyph(char32_t codePoint) const {
  static const GlyphBox kNone;
  if (glyphs_.empty()) return kNone;
  return glyphs_[glyphIndex(codePoint)];
}

// Sums advances at the baked size and scales once at the end: 40 pixels baked at 32 measure 20 at
// size 16. The final max covers the last line, which needs no newline.
float FontAtlas::measure(std::string_view utf8, float size) const {
  float widest = 0.0f, line = 0.0f;
  for (size_t pos = 0; pos < utf8.size();) {
    char32_t cp = nextCodePoint(utf8, pos);
    if (cp == '\n') {
      widest = std::max(widest, line);
      line = 0.0f;
      continue;
    }
    line += glyph(cp).advance;
  }
  return std::max(widest, line) * size / pixelHeight_;
}

// Needs pos < text.size(), since the lead byte is read unchecked. The lead byte's high bits give
// the length; a stray continuation byte or a sequence cut off by the end of the text yields
// U+FFFD.
char32_t nextCodePoint(std::string_view text, size_t& pos) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char b0 = byte(pos);
  int length = b0 < 0x80           ? 1
               : (b0 >> 5) == 0x6  ? 2
               : (b0 >> 4) == 0xE  ? 3
               : (b0 >> 3) == 0x1E ? 4
                                   : 0;
  if (length == 0 || pos + length > text.size()) {
    ++pos;
    return 0xFFFD;
  }
  // The mask drops the length bits: for C2 B0 it is 0x1F, leaving 2, and the loop then makes (2 <<
  // 6) | 0x30 = 0xB0.
  char32_t cp = length == 1 ? b0 : b0 & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    unsigned char b = byte(pos + i);
    if ((b & 0xC0) != 0x80) {
      // Skips just the lead byte, so a valid character that interrupts a broken sequence is still
      // decoded next.
      ++pos;
      return 0xFFFD;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  pos += length;
  return cp;
}

}  // namespace sky
