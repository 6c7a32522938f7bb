// The immediate-mode GUI: inside Component::onGui (frame stage 6) a component asks
//
//   if (ImmediateGui* gui = immediateGui(scene()))
//     if (gui->button(gui->fromTopLeft(0, 250, 200, 35), st)) ...
//
// A button returns true in the frame a pointer was released over it after going down over
// it; what is asked for in a frame is kept as draw items for that frame's draw list. It is
// independent of the retained UI: both see every pointer.
#pragma once

#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "engine/ui/draw_list.h"
#include "engine/ui/rect.h"

namespace sky {

class Scene;

class ImmediateGui {
 public:
  bool button(const Rect& rect, std::string_view label);
  void label(const Rect& rect, std::string_view text);
  // A rectangle given the immediate-mode way, from the top-left corner of the screen with y
  // down, as screen pixels with the origin bottom-left.
  Rect fromTopLeft(float x, float y, float width, float height) const;

  // This frame's items so far; valid until the next button, label or beginFrame.
  std::span<const UiDrawItem> items() const { return items_.items(); }

  // ---- called by UiEventSystem ----
  // Start of a frame (stage 1): forgets last frame's items and releases.
  void beginFrame(float screenHeight);
  void addRelease(Vec2 pressPosition, Vec2 releasePosition);
  std::shared_ptr<const Sprite> buttonSprite;  // nullptr: plain quads

 private:
  struct Release {
    Vec2 press;
    Vec2 release;
  };
  std::vector<Release> releases_;
  UiDrawBuffer items_;
  float screenHeight_ = 720;
};

// The immediate-mode GUI of the scene's UI event system; nullptr without one.
ImmediateGui* immediateGui(Scene& scene);

}  // namespace sky
