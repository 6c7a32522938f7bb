/*
 * Checks generated sprite pictures by sampling their alpha at fractional points, then the name
 * lookup in both directions and the border widths used for nine-slicing. The shape probes are
 * table data: a row pairs a kind with points and the alpha range accepted at each.
 */
#include "engine/render/sprites.h"

#include <gtest/gtest.h>

namespace sky {
namespace {

// Alpha at a point given as fractions of the sprite (0,0 top-left; 0.5,0.5 centre).
int alphaAt(const Picture& image, float fx, float fy) {
  // Scaling by size minus one keeps fraction 1 on the last pixel. The cast truncates: at 128
  // pixels, 0.5 gives 63.5 and reads pixel 63.
  return image
      .at(static_cast<int>(fx * (image.width - 1)), static_cast<int>(fy * (image.height - 1)))
      .a;
}

TEST(Sprites, ShapesCoverWhereTheyShould) {
  struct Probe {
    float fx, fy;
    // Both ends are inclusive, so equal ends demand an exact alpha.
    int minAlpha, maxAlpha;
  };
  struct Case {
    SpriteKind kind;
    std::vector<Probe> probes;
  };
  const Case cases[] = {
      {SpriteKind::White, {{0, 0, 255, 255}, {0.5f, 0.5f, 255, 255}}},
      {SpriteKind::CircleBase, {{0.5f, 0.5f, 60, 100}, {0.5f, 0.03f, 250, 255}, {0, 0, 0, 0}}},
      {SpriteKind::Knob, {{0.5f, 0.5f, 255, 255}, {0.02f, 0.02f, 0, 0}}},
      {SpriteKind::RoundedRect, {{0.5f, 0.5f, 255, 255}, {0.5f, 0.02f, 255, 255}, {0, 0, 0, 0}}},
      {SpriteKind::Button, {{0.5f, 0.5f, 255, 255}, {0, 0, 0, 0}}},
      {SpriteKind::Crosshair,
       {{0.5f, 0.5f, 255, 255}, {0.62f, 0.62f, 0, 0}, {0.5f, 0.2f, 255, 255}}},
      {SpriteKind::Mark, {{0.5f, 0.5f, 0, 0}, {0.05f, 0.04f, 200, 255}, {0.95f, 0.96f, 200, 255}}},
      {SpriteKind::Dot, {{0.5f, 0.5f, 255, 255}, {0, 0, 0, 0}}},
  };
  for (const Case& c : cases) {
    Picture image = makeSprite(c.kind, 128);
    ASSERT_EQ(image.width, 128);
    for (const Probe& p : c.probes) {
      int a = alphaAt(image, p.fx, p.fy);
      EXPECT_GE(a, p.minAlpha) << spriteName(c.kind) << " at " << p.fx << "," << p.fy;
      EXPECT_LE(a, p.maxAlpha) << spriteName(c.kind) << " at " << p.fx << "," << p.fy;
    }
  }
}

TEST(Sprites, NamesFindTheirKindAndUnknownNamesFail) {
  for (int k = 0; k < kSpriteKindCount; ++k) {
    // Starts at White, so a lookup that returned true without writing its output would fail below
    // for the other kinds.
    SpriteKind found = SpriteKind::White;
    ASSERT_TRUE(spriteByName(spriteName(static_cast<SpriteKind>(k)), found));
    EXPECT_EQ(static_cast<int>(found), k);
  }
  SpriteKind unused;
  EXPECT_FALSE(spriteByName("knobb", unused));
}

TEST(Sprites, OnlyPanelShapesAreNineSliced) {
  EXPECT_EQ(spriteBorder(SpriteKind::RoundedRect, 128), 32);
  EXPECT_EQ(spriteBorder(SpriteKind::Button, 128), 32);
  EXPECT_EQ(spriteBorder(SpriteKind::Knob, 128), 0);
}

}  // namespace
}  // namespace sky
