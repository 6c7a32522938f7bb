/*
 * Sums the pointer movement and scroll that arrive during a frame and keeps a ButtonState per
 * button, until beginFrame clears the one-frame parts.
 */
#include "engine/input/mouse.h"

namespace sky {

// Moves within a frame add up: x going from 100 to 110 to 105 gives a movement of 5. Without
// `placed_`, the first call would count the distance from (0, 0).
void Mouse::moveTo(Vec2 position) {
  if (placed_) movement_ += position - position_;
  position_ = position;
  placed_ = true;
}

void Mouse::addMovement(Vec2 pixels) { movement_ += pixels; }

bool Mouse::press(int index) {
  if (index < 0 || index >= kButtonCount) return false;
  buttons_[index].press();
  return true;
}

bool Mouse::release(int index) {
  if (index < 0 || index >= kButtonCount) return false;
  buttons_[index].release();
  return true;
}

void Mouse::addScroll(Vec2 steps) { scroll_ += steps; }

// Sensitivity scales movement but not the wheel: 20 pixels at 0.1 read as 2.
float Mouse::axis(std::string_view name) const {
  if (name == "Mouse X") return movement_.x * sensitivity;
  if (name == "Mouse Y") return movement_.y * sensitivity;
  if (name == "Mouse ScrollWheel") return scroll_.y;
  return 0.0f;
}

const ButtonState* Mouse::button(int index) const {
  return index < 0 || index >= kButtonCount ? nullptr : &buttons_[index];
}

bool Mouse::held(int index) const {
  const ButtonState* b = button(index);
  return b != nullptr && b->held;
}

bool Mouse::wentDown(int index) const {
  const ButtonState* b = button(index);
  return b != nullptr && b->wentDown;
}

bool Mouse::wentUp(int index) const {
  const ButtonState* b = button(index);
  return b != nullptr && b->wentUp;
}

// The position stays, as the next moveTo measures from it.
void Mouse::beginFrame() {
  movement_ = Vec2(0.0f);
  scroll_ = Vec2(0.0f);
  for (ButtonState& b : buttons_) b.beginFrame();
}

}  // namespace sky
