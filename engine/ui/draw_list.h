// The flat draw list the renderer draws each frame (UiEventSystem::buildDrawList): the
// visible UI in draw order, back to front, already combined with display-group alpha.
#pragma once

#include <memory>
#include <span>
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
  bool radialFill = false;               // fillAmount sweeps clockwise from the top
  std::string text;                      // Kind::Text
  int fontSize = 24;                     // pixels
  TextAlignment alignment = TextAlignment::MiddleCenter;
};

using UiDrawList = std::vector<UiDrawItem>;

// A draw list refilled every frame that keeps its memory. clear() keeps the items; add()
// hands back the next one reset to defaults but with its text buffer kept, so a UI that
// shows the same things each frame fills it without heap allocations.
class UiDrawBuffer {
 public:
  void clear() { size_ = 0; }
  // A default item at the end of this frame's items.
  UiDrawItem& add() {
    if (size_ == items_.size())
      items_.emplace_back();
    else
      reset(items_[size_]);
    return items_[size_++];
  }
  // A copy of `item`, which must not be one of this buffer's own.
  void add(const UiDrawItem& item) { add() = item; }
  size_t size() const { return size_; }
  std::span<const UiDrawItem> items() const { return {items_.data(), size_}; }
  // This frame's items as a list; the spare ones past them are dropped.
  const UiDrawList& list() {
    items_.resize(size_);
    return items_;
  }

 private:
  static void reset(UiDrawItem& item) {
    std::string text = std::move(item.text);
    text.clear();
    item = UiDrawItem{};
    item.text = std::move(text);
  }
  UiDrawList items_;  // the first size_ are this frame's, the rest spare
  size_t size_ = 0;
};

}  // namespace sky
