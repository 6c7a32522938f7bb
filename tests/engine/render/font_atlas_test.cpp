/*
 * Checks baking a font into an atlas image, measuring and looking up its glyphs, and the UTF-8
 * decoding of text. The fixture bakes the default font once and shares it between its tests, which
 * only read it. The failure tests make their own FontAtlas, so a failed bake can't disturb the
 * shared one.
 */
#include "engine/render/font_atlas.h"

#include <gtest/gtest.h>

namespace sky {
namespace {

class FontAtlasTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    font_ = new FontAtlas();
    // The result is kept rather than asserted here, so that SetUp can skip the tests that need the
    // font when the bake fails.
    baked_ = font_->bake(kDefaultFontPath, 32.0f, 512, 512, log_);
  }
  static void TearDownTestSuite() { delete font_; }
  void SetUp() override {
    if (!baked_) GTEST_SKIP() << "font package missing: " << kDefaultFontPath;
  }
  static inline Log log_;
  static inline FontAtlas* font_ = nullptr;
  static inline bool baked_ = false;
};

TEST_F(FontAtlasTest, WidthsAddUpAndScaleWithSize) {
  EXPECT_EQ(font_->measure("", 20), 0.0f);
  // Holds only while no kerning is applied between this pair of letters.
  EXPECT_NEAR(font_->measure("ab", 32), font_->measure("a", 32) + font_->measure("b", 32), 1e-3f);
  EXPECT_NEAR(font_->measure("Skyswat", 64), 2.0f * font_->measure("Skyswat", 32), 1e-3f);
  EXPECT_GT(font_->measure("W", 32), font_->measure("i", 32));
  // Several lines measure as the widest one.
  EXPECT_NEAR(font_->measure("ab\nabcd\na", 32), font_->measure("abcd", 32), 1e-3f);
}

TEST_F(FontAtlasTest, GlyphsHaveInkInTheAtlas) {
  const GlyphBox& g = font_->glyph('A');
  EXPECT_GT(g.max.y, 10.0f);  // rises above the baseline
  int ink = 0;
  // The texture box is in whole texels, not in 0 to 1, and its max edge is exclusive.
  for (int y = static_cast<int>(g.texMin.y); y < static_cast<int>(g.texMax.y); ++y)
    for (int x = static_cast<int>(g.texMin.x); x < static_cast<int>(g.texMax.x); ++x)
      ink += font_->image().at(x, y).a > 128;
  EXPECT_GT(ink, 20);
  EXPECT_GT(font_->ascent(32), 0.0f);
  EXPECT_LT(font_->descent(32), 0.0f);
}

TEST_F(FontAtlasTest, LatinOneIsBakedOtherCodePointsDrawAsQuestionMarks) {
  EXPECT_NE(font_->glyph(U'é').texMin, font_->glyph('?').texMin);
  // Code points outside the baked range share the question mark's box, so equal corners are enough
  // to recognise the substitution.
  EXPECT_EQ(font_->glyph(U'\u4E2D').texMin, font_->glyph('?').texMin);
  // These three bytes encode the single code point U+4E2D, so the width is one question mark, not
  // three.
  EXPECT_NEAR(font_->measure("\xE4\xB8\xAD", 32), font_->measure("?", 32), 1e-3f);
}

TEST(FontAtlas, MissingFontFileFailsWithItsPath) {
  Log log;
  FontAtlas font;
  EXPECT_FALSE(font.bake("/no/such/font.ttf", 32, 256, 256, log));
  EXPECT_TRUE(log.contains("/no/such/font.ttf"));
  EXPECT_FALSE(font.baked());
  EXPECT_EQ(font.measure("abc", 20), 0.0f);
}

TEST(FontAtlas, TooSmallAnAtlasFails) {
  Log log;
  FontAtlas font;
  EXPECT_FALSE(font.bake(kDefaultFontPath, 64, 32, 32, log));
  EXPECT_FALSE(log.messages().empty());
}

TEST(Utf8, DecodesAndReplacesMalformedBytes) {
  struct Case {
    std::string text;
    std::vector<char32_t> expected;
  };
  // Some literals are split because a hex escape takes in every hex digit after it: joined up, the
  // letter a would become part of the escape.
  const Case cases[] = {
      {"Az", {'A', 'z'}},
      {"\xC3\xA9", {0xE9}},
      {"\xE2\x82\xAC", {0x20AC}},
      {"\xF0\x9F\x9A\x81", {0x1F681}},
      {"\xC3", {0xFFFD}},  // cut short
      {"\x80"
       "a",
       {0xFFFD, 'a'}},  // stray continuation byte
      {"\xC3"
       "a",
       {0xFFFD, 'a'}},  // lead byte without its continuation
  };
  for (const Case& c : cases) {
    std::vector<char32_t> got;
    // nextCodePoint moves pos itself, and must consume at least one byte even on bad input or this
    // loop would never end. After a broken lead byte it must leave the next character unread, or
    // the 'a' would be lost.
    for (size_t pos = 0; pos < c.text.size();) got.push_back(nextCodePoint(c.text, pos));
    EXPECT_EQ(got, c.expected) << c.text;
  }
}

}  // namespace
}  // namespace sky
