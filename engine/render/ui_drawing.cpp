/*
 * Walks the UI draw list in order and turns each item into one canvas call. Text items take their
 * two alignments from a table; the others resolve a shape name to a sprite and are drawn either as
 * a radial sweep or as a nine-sliced quad.
 */
#include "engine/render/ui_drawing.h"

namespace sky {

namespace {

struct Placement {
  TextAlign horizontal;
  TextVerticalAlign vertical;
};

// Indexed by TextAlignment: upper, middle, lower rows of left, centre, right.
constexpr Placement kPlacements[] = {
    {TextAlign::Left, TextVerticalAlign::Top},      {TextAlign::Center, TextVerticalAlign::Top},
    {TextAlign::Right, TextVerticalAlign::Top},     {TextAlign::Left, TextVerticalAlign::Middle},
    {TextAlign::Center, TextVerticalAlign::Middle}, {TextAlign::Right, TextVerticalAlign::Middle},
    {TextAlign::Left, TextVerticalAlign::Bottom},   {TextAlign::Center, TextVerticalAlign::Bottom},
    {TextAlign::Right, TextVerticalAlign::Bottom},
};

}  // namespace

void drawUi(Canvas2D& canvas, const UiDrawList& items) {
  for (const UiDrawItem& item : items) {
    ScreenRect rect{item.rect.x, item.rect.y, item.rect.width, item.rect.height};
    if (item.kind == UiDrawItem::Kind::Text) {
      int index = static_cast<int>(item.alignment);
      // Row times 3 plus column: 5 is middle right. A value outside 0 to 8 falls back to entry 4,
      // the centre.
      Placement p = index >= 0 && index < 9 ? kPlacements[index] : kPlacements[4];
      canvas.drawTextInRect(item.text, rect, static_cast<float>(item.fontSize), item.colour,
                            p.horizontal, p.vertical);
      continue;
    }
    SpriteKind kind = SpriteKind::White;
    float border = 0.0f;
    if (item.sprite) {
      // An unknown shape is drawn as the white square, like an item without a sprite, but keeps
      // its own border.
      if (!spriteByName(item.sprite->shape, kind)) kind = SpriteKind::White;
      border = static_cast<float>(item.sprite->border);
    }
    if (item.radialFill)
      canvas.drawSpriteRadial(kind, rect, item.colour, item.fillAmount);
    else
      canvas.drawSprite(kind, rect, item.colour, border, item.fillAmount);
  }
}

}  // namespace sky
