// A canvas that scales with the screen: the blend of the width and height ratios, and the
// bounds a known DPI puts on one canvas unit.
#include <gtest/gtest.h>

#include "engine/ui/canvas.h"

namespace sky {
namespace {

TEST(CanvasScale, BlendsTheRatiosAndKeepsUnitsWithinTheirPhysicalBounds) {
  struct Case {
    int w, h;
    float dpi, match, minMm, maxMm;
    float expected;
  };
  const Case cases[] = {
      {1280, 720, 0, 0.5f, 0, 0, 1.0f},                        // the reference size
      {1920, 1080, 0, 0.5f, 0, 0, 1.5f},                       // same shape, larger
      {800, 600, 0, 0.0f, 0, 0, 0.625f},                       // width only
      {800, 600, 0, 1.0f, 0, 0, 600 / 720.0f},                 // height only
      {800, 600, 0, 0.5f, 0, 0, 0.72169f},                     // geometric blend of 0.625 and 0.833
      {1920, 1080, 96, 0.5f, 0, 0.35f, 0.35f / (25.4f / 96)},  // capped: a unit is 0.35 mm
      {640, 360, 400, 0.5f, 0.12f, 0, 0.12f / (25.4f / 400)},  // raised on a dense phone
      {1920, 1080, 0, 0.5f, 0.12f, 0.35f, 1.5f},               // no DPI known: no bound
  };
  for (const Case& c : cases) {
    Canvas canvas;
    canvas.scaleWithScreen = true;
    canvas.matchWidthOrHeight = c.match;
    canvas.minUnitMm = c.minMm;
    canvas.maxUnitMm = c.maxMm;
    Screen screen;
    screen.width = c.w;
    screen.height = c.h;
    screen.dpi = c.dpi;
    EXPECT_NEAR(canvas.scaleFor(screen), c.expected, 1e-4) << c.w << "x" << c.h << " dpi " << c.dpi;
  }
  Canvas fixed;  // not scaling: always 1
  EXPECT_EQ(fixed.scaleFor(Screen{1920, 1080}), 1.0f);
}

}  // namespace
}  // namespace sky
