// A screen rectangle in pixels: origin bottom-left, y up, like pointer positions.
#pragma once

#include "engine/math/types.h"

namespace sky {

struct Rect {
  float x = 0;  // left edge
  float y = 0;  // bottom edge
  float width = 0;
  float height = 0;

  float right() const { return x + width; }
  float top() const { return y + height; }
  // Edges count as inside, so a pointer on the border of two buttons hits the later one.
  bool contains(Vec2 p) const { return p.x >= x && p.x <= right() && p.y >= y && p.y <= top(); }
};

}  // namespace sky
