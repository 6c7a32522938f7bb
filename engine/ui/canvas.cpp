/*
 * Works out how large a canvas is drawn, where its elements lie and how display groups combine
 * over them. Scale and group state are computed afresh from the fields at each call, while a
 * placement remembers the screen size it was last laid out for, so that applyAnchor() moves it
 * only by the change since then. canvasOf() supplies the reference size for the first such move,
 * and uiRect() prefers a placement's rectangle to the sprite's.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/ui/each_component.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphics.h"

namespace sky {

void Canvas::describe(Fields& f) {
  Component::describe(f);
  f.field("sortOrder", sortOrder);
  f.field("referenceSize", referenceSize);
  f.field("scaleWithScreen", scaleWithScreen);
  f.field("matchWidthOrHeight", matchWidthOrHeight);
  f.field("minUnitMm", minUnitMm);
  f.field("maxUnitMm", maxUnitMm);
}

float Canvas::scaleFor(const Screen& screen) const {
  // Written as !(x > 0) so that a NaN size is refused along with zero and negative ones.
  if (!scaleWithScreen || !(referenceSize.x > 0) || !(referenceSize.y > 0) || screen.width <= 0 ||
      screen.height <= 0)
    return 1;
  const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  // Averages the ratios as logarithms, so doubling one side and halving the other cancel out. With
  // reference 1280x720 and m = 0.5, a 2560x720 screen gives 2^0.5, about 1.41, and 2560x360 gives
  // 1.
  float k = std::exp2((1 - m) * std::log2(screen.width / referenceSize.x) +
                      m * std::log2(screen.height / referenceSize.y));
  if (screen.dpi > 0) {
    const float mmPerPixel = 25.4f / screen.dpi;
    if (maxUnitMm > 0) k = std::min(k, maxUnitMm / mmPerPixel);
    // Applied last, so the minimum wins when the two bounds conflict. At 254 dpi a pixel is 0.1
    // mm, and minUnitMm = 0.2 keeps k at 2 or more.
    if (minUnitMm > 0) k = std::max(k, minUnitMm / mmPerPixel);
  }
  return std::isfinite(k) && k > 0 ? k : 1;
}

void Canvas::onCreate() {
  if (auto* events = scene().system<UiEventSystem>()) events->canvasCreated(*this);
}

void Canvas::onDestroy() {
  if (auto* events = scene().system<UiEventSystem>()) events->canvasDestroyed(*this);
}

void CanvasGroup::describe(Fields& f) {
  Component::describe(f);
  f.field("alpha", alpha);
  f.field("interactable", interactable);
  f.field("blocksRaycasts", blocksRaycasts);
  f.op("Show", this, &CanvasGroup::show);
  f.op("Hide", this, &CanvasGroup::hide);
}

void CanvasGroup::setShown(bool shown) {
  alpha = shown ? 1.0f : 0.0f;
  interactable = shown;
  blocksRaycasts = shown;
}

GroupState effectiveGroup(const GameObject& object) {
  GroupState s;
  for (const Transform* t = &object.transform(); t; t = t->parent())
    forEachComponent<CanvasGroup>(t->gameObject(), [&s](const CanvasGroup& g) {
      if (!g.enabled()) return;
      // Clamped per group, so an alpha of 2 cannot undo a parent's 0.5; two nested groups at 0.5
      // give 0.25.
      s.alpha *= std::clamp(g.alpha, 0.0f, 1.0f);
      s.interactable = s.interactable && g.interactable;
      s.blocksRaycasts = s.blocksRaycasts && g.blocksRaycasts;
    });
  return s;
}

void RectPlacement::describe(Fields& f) {
  Component::describe(f);
  f.field("size", size);
  f.field("pivot", pivot);
  f.field("anchor", anchor);
}

Rect RectPlacement::rect() const {
  const Vec3 p = transform().position();
  const Vec3 s = transform().lossyScale();
  // A mirrored object (negative scale) still gets a positive width and height.
  const float w = size.x * std::abs(s.x), h = size.y * std::abs(s.y);
  return Rect{p.x - pivot.x * w, p.y - pivot.y * h, w, h};
}

void RectPlacement::applyAnchor(Vec2 screen) {
  if (!laidOut_) {
    Canvas* canvas = canvasOf(gameObject());
    // The first call measures from the canvas's reference size, so a differing screen moves the
    // element at once; without a canvas the first call moves nothing.
    laidOutFor_ = canvas ? canvas->referenceSize : screen;
    laidOut_ = true;
  }
  const Vec2 change = screen - laidOutFor_;
  laidOutFor_ = screen;
  if (change == Vec2(0.0f)) return;
  Vec2 parentAnchor(0.0f);
  for (Transform* t = transform().parent(); t; t = t->parent())
    if (auto* p = t->gameObject().getComponent<RectPlacement>()) {
      parentAnchor = p->anchor;
      break;
    }
  // The parent's own shift already carries this element, so only the difference in anchors is
  // added. From 1280x720 to 1600x900, anchor (1, 1) under (0, 0) moves by (320, 180), and under
  // (1, 1) by nothing.
  const Vec2 shift = (anchor - parentAnchor) * change;
  transform().setLocalPosition(transform().localPosition() + Vec3(shift, 0.0f));
}

Canvas* canvasOf(GameObject& object) { return object.getComponentInParent<Canvas>(); }

Rect uiRect(GameObject& object) {
  if (auto* p = object.getComponent<RectPlacement>()) return p->rect();
  const Vec3 pos = object.transform().position();
  if (auto* image = object.getComponent<Image>(); image && image->sprite) {
    const Vec3 s = object.transform().lossyScale();
    const float w = image->sprite->width * std::abs(s.x), h = image->sprite->height * std::abs(s.y);
    return Rect{pos.x - 0.5f * w, pos.y - 0.5f * h, w, h};
  }
  return Rect{pos.x, pos.y, 0, 0};
}

Screen screenOf(const Engine& engine) {
  const Screen* s = engine.find<Screen>();
  return s ? *s : Screen{};
}

}  // namespace sky
