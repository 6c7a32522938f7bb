// The UI's draw list on the canvas: shapes by name, fill amounts, text alignment.
#include "engine/render/ui_drawing.h"

#include <gtest/gtest.h>

#include "tests/engine/render/gl_fixture.h"

namespace sky {
namespace {

// Even, so the canvas splits into two halves of 64 pixels, which the quarter checks rely on.
constexpr int kSize = 128;

// Paints a draw list into an off-screen target and hands it back as a picture. gtest builds a new
// fixture object for each test, so the target and canvas are never shared between tests.
class UiDrawing : public test::GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    // A skip raised inside the base SetUp does not end this function, so it has to return here
    // before touching the renderer.
    if (IsSkipped()) return;
    rt_ = target(kSize, kSize);
    canvas_ = Canvas2D::create(renderer(), log());
    ASSERT_NE(canvas_, nullptr);
  }
  // The empty camera pass clears the target to opaque black, so pixels that no item covers read 0
  // and a repeated call does not see the earlier drawing. The target is read only after the canvas
  // pass has ended.
  Picture paint(const UiDrawList& list) {
    CameraView clear;
    clear.background = {0, 0, 0, 1};
    clear.target = rt_.get();
    renderer().beginCamera(clear, {kSize, kSize});
    renderer().endCamera();
    canvas_->begin({kSize, kSize}, rt_.get());
    drawUi(*canvas_, list);
    canvas_->end();
    return rt_->read(3);
  }
  // Takes y counted up from the bottom, as the item rectangles do, and flips it for the picture,
  // whose row 0 is the top: y 20 reads row 107.
  static glm::u8vec4 at(const Picture& image, int x, int y) { return image.at(x, kSize - 1 - y); }
  static std::shared_ptr<Sprite> sprite(const std::string& shape, int border = 0) {
    auto s = std::make_shared<Sprite>();
    s->shape = shape;
    s->border = border;
    return s;
  }
  std::unique_ptr<RenderTexture> rt_;
  std::unique_ptr<Canvas2D> canvas_;
};

TEST_F(UiDrawing, FillAmountDrawsFromTheLeft) {
  UiDrawItem bar;
  bar.rect = {10, 10, 100, 20};
  bar.sprite = sprite("bar", 4);
  bar.colour = {0, 1, 0, 1};
  bar.fillAmount = 0.5f;
  Picture image = paint({bar});
  // The bar starts at x 10 and is 100 wide, so half of it ends at x 60; the probes at 58 and 62
  // straddle that edge.
  EXPECT_GT(at(image, 30, 20).g, 200);
  EXPECT_GT(at(image, 58, 20).g, 200);
  EXPECT_EQ(at(image, 62, 20).g, 0);
  EXPECT_EQ(at(image, 100, 20).g, 0);
}

TEST_F(UiDrawing, RadialFillSweepsClockwiseFromTheTop) {
  struct Case {
    float fill;
    bool topRight, bottomRight, bottomLeft, topLeft;  // which quarters of the ring show
  };
  // A quarter shows if the sweep has passed its middle. A fill of 0.8 sweeps 288 degrees, short of
  // the top-left middle at 315, so that quarter stays dark.
  const Case cases[] = {{0.25f, true, false, false, false},
                        {0.5f, true, true, false, false},
                        {0.8f, true, true, true, false},
                        {1.0f, true, true, true, true}};
  for (const Case& c : cases) {
    UiDrawItem ring;
    ring.rect = {0, 0, kSize, kSize};
    ring.sprite = sprite("white");
    ring.colour = {0, 1, 0, 1};
    ring.fillAmount = c.fill;
    ring.radialFill = true;
    Picture image = paint({ring});
    const int a = kSize / 4, b = kSize * 3 / 4;  // the middle of each quarter
    EXPECT_EQ(at(image, b, b).g > 200, c.topRight) << c.fill;
    EXPECT_EQ(at(image, b, a).g > 200, c.bottomRight) << c.fill;
    EXPECT_EQ(at(image, a, a).g > 200, c.bottomLeft) << c.fill;
    EXPECT_EQ(at(image, a, b).g > 200, c.topLeft) << c.fill;
  }
}

TEST_F(UiDrawing, ShapesByNameAndPlainQuadsWithoutASprite) {
  UiDrawItem knob;
  knob.rect = {0, 0, 64, 64};
  knob.sprite = sprite("knob");
  UiDrawItem plain;
  plain.rect = {64, 64, 64, 64};
  plain.colour = {1, 0, 0, 1};
  UiDrawItem unknown;  // a shape the renderer does not know draws as a plain quad
  unknown.rect = {64, 0, 64, 64};
  unknown.sprite = sprite("star");
  unknown.colour = {0, 0, 1, 1};
  Picture image = paint({knob, plain, unknown});
  EXPECT_GT(at(image, 32, 32).r, 200);  // inside the knob's disc
  EXPECT_EQ(at(image, 1, 1).r, 0);      // its corner is clear
  // Probed one pixel in from the corner, where a rounded shape would be clear but a full quad is
  // solid.
  EXPECT_EQ(at(image, 65, 65), glm::u8vec4(255, 0, 0, 255));
  EXPECT_EQ(at(image, 65, 1), glm::u8vec4(0, 0, 255, 255));
  EXPECT_EQ(renderer().stats().drawCalls > 0, true);
}

TEST_F(UiDrawing, TextSitsWhereItsAlignmentSays) {
  struct Case {
    TextAlignment alignment;
    bool left, top;  // which quarter of the rectangle holds the ink
  };
  const Case cases[] = {
      {TextAlignment::UpperLeft, true, true},
      {TextAlignment::UpperRight, false, true},
      {TextAlignment::LowerLeft, true, false},
      {TextAlignment::LowerRight, false, false},
  };
  for (const Case& c : cases) {
    UiDrawItem text;
    text.kind = UiDrawItem::Kind::Text;
    text.rect = {0, 0, kSize, kSize};
    text.text = "Ok";
    text.fontSize = 20;
    text.alignment = c.alignment;
    Picture image = paint({text});
    // Indexed by left or right, then top or bottom, with 0 for left and top. Only red above 100
    // counts as ink, which leaves out faint edge pixels.
    int quarter[2][2] = {};
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x)
        if (at(image, x, y).r > 100) ++quarter[x < kSize / 2 ? 0 : 1][y >= kSize / 2 ? 0 : 1];
    // Text placed wrongly on just one axis leaves this quarter short of ink; the diagonally
    // opposite one must hold none at all.
    EXPECT_GT(quarter[c.left ? 0 : 1][c.top ? 0 : 1], 20) << textAlignmentName(c.alignment);
    EXPECT_EQ(quarter[c.left ? 1 : 0][c.top ? 1 : 0], 0) << textAlignmentName(c.alignment);
  }
}

}  // namespace
}  // namespace sky
