/*
 * Turns the position of the pressing pointer into a movement per frame. The press event stores the
 * pointer and its starting place; onFrame subtracts the stored place from the current one and then
 * stores the current one, so successive deltas add up to the drag.
 */
#include "game/cameras/fixed_touch_field.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"

namespace sky {

void FixedTouchField::describe(Fields& f) {
  Component::describe(f);
  f.field("TouchDist", TouchDist);
  f.field("PointerOld", PointerOld);
  f.field("PointerId", PointerId);
  f.field("Pressed", Pressed);
}

void FixedTouchField::OnPointerDown(const PointerEvent& eventData) {
  Pressed = true;
  PointerId = eventData.id;
  // Starting from the press point keeps the first delta from including the distance to where the
  // previous drag ended.
  PointerOld = eventData.position;
}

void FixedTouchField::OnPointerUp(const PointerEvent&) { Pressed = false; }

void FixedTouchField::onFrame() {
  if (!Pressed) {
    TouchDist = Vec2(0.0f);
    return;
  }
  const Input* input = engine().find<Input>();
  if (!input) return;
  const auto& touches = input->touches.list();
  const Vec2 p = PointerId >= 0 && PointerId < static_cast<int>(touches.size())
                     ? touches[static_cast<size_t>(PointerId)].position
                     : input->mouse.position();
  TouchDist = p - PointerOld;
  PointerOld = p;
}

}  // namespace sky
