// The UI canvas: pixels from the bottom-left, sprites and text batched into one call.
#include <gtest/gtest.h>

#include "engine/render/canvas2d.h"
#include "tests/engine/render/gl_fixture.h"

namespace sky {
namespace {

using test::GLTest;

// Draws shapes, sprites and text through Canvas2D into a small off-screen texture and checks the
// pixels read back. Each test gets its own target and canvas; paint() clears the target in an
// empty camera pass, runs the test's draws between the canvas's begin and end, and then reads the
// picture. The read has to follow end, because draws are batched rather than sent one by one.
// Tests look pixels up through at(), which flips y since Picture counts its rows from the top.
constexpr int kSize = 128;

class RenderCanvas : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    // A skip raised in the base SetUp only leaves that function, so this one has to stop by itself
    // before it uses the renderer.
    if (IsSkipped()) return;
    rt_ = target(kSize, kSize);
    canvas_ = Canvas2D::create(renderer(), log());
    ASSERT_NE(canvas_, nullptr);
  }
  // Clears the target to black, runs `draw` in a canvas pass, reads the picture back.
  template <class Draw>
  Picture paint(Draw draw) {
    CameraView clear;
    clear.background = {0, 0, 0, 1};
    clear.target = rt_.get();
    renderer().beginFrame();
    renderer().beginCamera(clear, {kSize, kSize});
    renderer().endCamera();
    canvas_->begin({kSize, kSize}, rt_.get());
    draw(*canvas_);
    canvas_->end();
    return rt_->read(3);
  }
  // Pixel at (x, y) with the canvas's bottom-left origin.
  static glm::u8vec4 at(const Picture& image, int x, int y) { return image.at(x, kSize - 1 - y); }

  std::unique_ptr<RenderTexture> rt_;
  std::unique_ptr<Canvas2D> canvas_;
};

TEST_F(RenderCanvas, RectanglesLandInScreenPixelsFromTheBottomLeft) {
  // The rectangle is x, y, width, height, so it covers columns 10 to 39 and rows 20 to 59; the
  // checks probe both sides of the edges.
  Picture image = paint([](Canvas2D& c) { c.drawRect({10, 20, 30, 40}, {1, 0, 0, 1}); });
  EXPECT_EQ(at(image, 25, 40).r, 255);
  EXPECT_EQ(at(image, 10, 20).r, 255);  // first pixel inside
  EXPECT_EQ(at(image, 39, 59).r, 255);  // last pixel inside
  EXPECT_EQ(at(image, 9, 40).r, 0);
  EXPECT_EQ(at(image, 40, 40).r, 0);
  EXPECT_EQ(at(image, 25, 19).r, 0);
  EXPECT_EQ(at(image, 25, 60).r, 0);
}

TEST_F(RenderCanvas, LaterDrawsGoOnTopAndAlphaBlends) {
  Picture image = paint([](Canvas2D& c) {
    c.drawRect({0, 0, 64, 64}, {1, 0, 0, 1});
    // Half-opaque blue keeps half of what lies under it: about (128, 0, 128) over red and (0, 0,
    // 128) over black.
    c.drawRect({32, 32, 64, 64}, {0, 0, 1, 0.5f});
  });
  EXPECT_EQ(at(image, 10, 10), glm::u8vec4(255, 0, 0, 255));
  glm::u8vec4 overlap = at(image, 48, 48);
  EXPECT_NEAR(overlap.r, 128, 3);
  EXPECT_NEAR(overlap.b, 128, 3);
  EXPECT_NEAR(at(image, 80, 80).b, 128, 3);
}

TEST_F(RenderCanvas, SpritesTextAndQuadsShareOneDrawCall) {
  Picture image = paint([](Canvas2D& c) {
    c.drawSprite(SpriteKind::CircleBase, {0, 0, 64, 64}, {1, 1, 1, 1});
    c.drawSprite(SpriteKind::Knob, {16, 16, 32, 32}, {1, 1, 0, 1});
    c.drawSprite(SpriteKind::Button, {64, 0, 64, 30}, {0, 1, 0, 1});
    c.drawText("Fire", {70, 40}, 20, {1, 1, 1, 1});
  });
  EXPECT_EQ(renderer().stats().drawCalls, 1);
  glm::u8vec4 knob = at(image, 32, 32);  // the knob over the base
  EXPECT_GT(knob.r, 240);
  EXPECT_GT(knob.g, 240);
  // Blue at 0 shows the yellow knob covering the white base, so sharing one call kept the draw
  // order.
  EXPECT_EQ(knob.b, 0);
  EXPECT_EQ(at(image, 1, 1), glm::u8vec4(0, 0, 0, 255));  // outside the base's circle
  EXPECT_GT(at(image, 96, 15).g, 150);                    // the button's face
}

TEST_F(RenderCanvas, TextInksWithinItsMeasuredBox) {
  const float size = 24;
  const glm::vec2 pen{8, 50};
  Picture image = paint([&](Canvas2D& c) { c.drawText("Skyswat", pen, size, {1, 1, 1, 1}); });
  float width = canvas_->measureText("Skyswat", size);
  // Both values are offsets from the baseline at pen.y; descent is added, so it has to be negative
  // for a box that reaches below the line.
  float top = pen.y + canvas_->font().ascent(size), bottom = pen.y + canvas_->font().descent(size);
  int ink = 0, stray = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      // Faint edge pixels count neither as ink nor as stray.
      if (at(image, x, y).r < 100) continue;
      bool inside = x >= pen.x - 2 && x <= pen.x + width + 2 && y >= bottom - 2 && y <= top + 2;
      (inside ? ink : stray)++;
    }
  EXPECT_GT(ink, 60);
  EXPECT_EQ(stray, 0);
  EXPECT_GT(width, 60.0f);
}

TEST_F(RenderCanvas, CentredAndRightAlignedTextMoveByTheirWidth) {
  auto inkedColumns = [&](TextAlign align) {
    Picture image = paint([&](Canvas2D& c) {
      c.drawText("Menu", {64, 60}, 20, {1, 1, 1, 1}, align);
    });
    int first = kSize, last = -1;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x)
        if (at(image, x, y).r > 100) first = std::min(first, x), last = std::max(last, x);
    return std::pair<int, int>(first, last);
  };
  auto [leftFirst, leftLast] = inkedColumns(TextAlign::Left);
  auto [centreFirst, centreLast] = inkedColumns(TextAlign::Center);
  auto [rightFirst, rightLast] = inkedColumns(TextAlign::Right);
  // All three share the pen x of 64: left text starts there, right text ends there and centred
  // text straddles it, give or take the smoothing of the glyph edges.
  EXPECT_GE(leftFirst, 63);
  EXPECT_LE(rightLast, 65);
  EXPECT_NEAR((centreFirst + centreLast) / 2.0, 64.0, 3.0);
  EXPECT_NEAR(leftLast - leftFirst, rightLast - rightFirst, 1);
}

TEST_F(RenderCanvas, MissingFontStillDrawsShapes) {
  auto canvas = Canvas2D::create(renderer(), log(), "/no/font.ttf");
  ASSERT_NE(canvas, nullptr);
  EXPECT_TRUE(log().contains("/no/font.ttf"));
  canvas->begin({kSize, kSize}, rt_.get());
  canvas->drawText("ignored", {10, 10}, 20, {1, 1, 1, 1});
  canvas->drawRect({0, 0, 8, 8}, {0, 1, 0, 1});
  canvas->end();
  // Read without at(), so the row is given from the top: kSize - 3 is y = 2 from the bottom,
  // inside the 8 pixel square.
  EXPECT_EQ(rt_->read(3).at(2, kSize - 3).g, 255);
}

}  // namespace
}  // namespace sky
