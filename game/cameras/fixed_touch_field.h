// FixedTouchField: an invisible screen area (an image with raycastTarget on a canvas) that
// measures how far the pointer that pressed it moved since the previous frame.
//
//   OnPointerDown  from the UI event system: Pressed, PointerId and PointerOld taken
//   OnPointerUp    Pressed cleared; TouchDist reads (0, 0) from the next frame on
//   onFrame        TouchDist <- the pressing pointer's movement, screen pixels: the touch
//                  at index PointerId of the current touches, or the mouse position when
//                  PointerId is negative (the mouse) or at or beyond the touch count
// PlayerCameraController reads TouchDist after the frame's updates.
#pragma once

#include "engine/core/component.h"
#include "engine/ui/pointer.h"

namespace sky {

class FixedTouchField : public Component, public PointerHandler {
  SKY_COMPONENT(FixedTouchField)
 public:
  Vec2 TouchDist{0.0f, 0.0f};
  Vec2 PointerOld{0.0f, 0.0f};
  int PointerId = 0;
  bool Pressed = false;

  void describe(Fields& f) override;
  void onFrame() override;

  std::uint32_t pointerEvents() const override { return kPointerDown | kPointerUp; }
  void onPointerDown(const PointerEvent& eventData) override { OnPointerDown(eventData); }
  void onPointerUp(const PointerEvent& eventData) override { OnPointerUp(eventData); }
  void OnPointerDown(const PointerEvent& eventData);
  void OnPointerUp(const PointerEvent& eventData);
};

}  // namespace sky
