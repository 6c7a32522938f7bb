// Screen-space UI: canvases, display groups and placements.
//
// UI objects live under an object with a Canvas. Their Transform position is in screen
// pixels (origin bottom-left, y up), the unit of pointer positions. A RectPlacement gives
// an object its rectangle around that position; an Image without one uses its sprite's size.
#pragma once

#include "engine/core/component.h"
#include "engine/core/screen.h"
#include "engine/ui/rect.h"

namespace sky {

// A UI surface drawn (and hit) as a whole while the component is enabled. Canvases that
// are not inside another canvas are drawn in `sortOrder` (higher on top), then in the
// order they were created; inside a canvas, children draw over their parent and later
// siblings over earlier ones.
class Canvas final : public Component {
  SKY_COMPONENT(Canvas)
 public:
  int sortOrder = 0;
  // The screen size the canvas was laid out for in its scene file; anchored placements
  // move when the real screen differs (see RectPlacement::anchor).
  Vec2 referenceSize = Vec2(1280.0f, 720.0f);
  // Scaling with the screen: the whole canvas is drawn at scaleFor(screen) times its size,
  // laid out in canvas units (screen pixels / scale), so it keeps its proportions at any
  // window size. The scale blends the width and height ratios to the reference size
  // (matchWidthOrHeight 0: width only, 1: height only, in between: geometric blend), then,
  // on a display whose DPI is known, is bounded so that one canvas unit measures between
  // minUnitMm and maxUnitMm millimetres (0: no bound) and controls keep a size a finger or
  // a mouse can use. The canvas object must sit at the screen's origin.
  bool scaleWithScreen = false;
  float matchWidthOrHeight = 0.5f;
  float minUnitMm = 0;
  float maxUnitMm = 0;

  void describe(Fields& f) override;
  // The scale for `screen`; 1 unless scaleWithScreen.
  float scaleFor(const Screen& screen) const;
  // Known to the scene's UI event system from creation to destruction.
  void onCreate() override;
  void onDestroy() override;
};

// The display group: fades and blocks a subtree. Effective values combine down the
// hierarchy: alpha multiplies, interactable and blocksRaycasts are ANDed. A disabled
// component has no effect.
//   shown:  (1, on, on)      hidden: (0, off, off)
// A subtree that does not block raycasts is invisible to pointers (they reach what is
// under it); one that is not interactable keeps buttons, toggles, sliders and drop-downs
// from reacting (plain pointer handlers, like the joystick, still get their events).
// Alpha only fades: an invisible group that still blocks raycasts still gets touches.
class CanvasGroup final : public Component {
  SKY_COMPONENT(CanvasGroup)
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;

  void describe(Fields& f) override;
  // Shows (1, on, on) or hides (0, off, off) the subtree, the way the game's panels do.
  void setShown(bool shown);
  // Operations "Show" and "Hide", for panels without a component of their own.
  void show() { setShown(true); }
  void hide() { setShown(false); }
};

struct GroupState {
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
};
// The combined display groups of `object` and its parents.
GroupState effectiveGroup(const GameObject& object);

// The hit and draw rectangle of a UI object: `size` pixels (times the transform's scale)
// around its position, `pivot` (0..1) being the position's place in the rectangle.
//
// `anchor` (0..1 of the screen, default bottom-left) keeps the element at a fixed offset
// from that point of the screen when the screen is not the size the canvas was laid out for:
// anchor (1, 1) sticks to the top-right corner, (0.5, 0) to the middle of the bottom edge.
// UiEventSystem applies it at the start of each frame, moving the local position by
// (anchor - the parent placement's anchor) times the change of screen size, so nested
// elements with the anchor of their parent just ride along.
class RectPlacement final : public Component {
  SKY_COMPONENT(RectPlacement)
 public:
  Vec2 size = Vec2(100.0f, 100.0f);
  Vec2 pivot = Vec2(0.5f, 0.5f);
  Vec2 anchor = Vec2(0.0f, 0.0f);

  void describe(Fields& f) override;
  Rect rect() const;
  // Called by UiEventSystem each frame with the screen size.
  void applyAnchor(Vec2 screen);
  // For code that placed the element in current screen pixels itself (at a marker already
  // laid out, at a pointer): the anchor will only follow later screen changes.
  void markPlacedFor(Vec2 screen) {
    laidOutFor_ = screen;
    laidOut_ = true;
  }

 private:
  bool laidOut_ = false;
  Vec2 laidOutFor_ = Vec2(0.0f);
};

// The nearest Canvas on `object` or its parents, nullptr when none.
Canvas* canvasOf(GameObject& object);
// The screen rectangle of a UI object: its placement, else its Image's sprite size, else
// an empty rectangle at its position.
Rect uiRect(GameObject& object);
// The app's Screen service, or the default 1280x720 when it provides none.
Screen screenOf(const Engine& engine);

}  // namespace sky
