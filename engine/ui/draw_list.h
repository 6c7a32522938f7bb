// The flat draw list the renderer draws each frame (UiEventSystem::buildDrawList): the
// visible UI in draw order, back to front, already combined with display-group alpha.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/graphics.h"
#include "engine/ui/rect.h"
#include "engine/ui/sprite.h"

namespace sky {

struct UiDrawItem {
  enum class Kind { Sprite, Text };
  Kind kind = Kind::Sprite;
  Rect rect;                             // screen pixels, origin bottom-left
  std::shared_ptr<const Sprite> sprite;  // Kind::Sprite; nullptr: a plain quad
  glm::vec4 colour{1.0f};                // sprite tint x element colour, alpha x groups
  float fillAmount = 1;                  // 0..1 of the width, from the left
  std::string text;                      // Kind::Text
  int fontSize = 24;                     // pixels
  TextAlignment alignment = TextAlignment::MiddleCenter;
};

using UiDrawList = std::vector<UiDrawItem>;

}  // namespace sky
