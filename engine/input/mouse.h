// The mouse: position, movement axes, three buttons and the scroll wheel.
//
// Positions are screen pixels with the origin at the bottom-left and y up (the backend
// flips the window system's y). The axes "Mouse X" and "Mouse Y" are this frame's movement
// in pixels times `sensitivity` (0.1 by default, the usual desktop input setting), right
// and up positive; "Mouse ScrollWheel" is this frame's vertical scroll.
#pragma once

#include <array>
#include <string_view>

#include "engine/input/button_state.h"
#include "engine/math/types.h"

namespace sky {

class Mouse {
 public:
  static constexpr int kButtonCount = 3;  // 0 left, 1 right, 2 middle

  // From the backend, between beginFrame() calls.
  // The pointer is now at `position`; the movement since the last position is added to this
  // frame's movement (the very first position only places the pointer).
  void moveTo(Vec2 position);
  // Movement without a new position (relative mode), in pixels.
  void addMovement(Vec2 pixels);
  // False (and ignored) for a button outside 0..2.
  bool press(int button);
  bool release(int button);
  void addScroll(Vec2 steps);

  Vec2 position() const { return position_; }
  Vec2 movement() const { return movement_; }  // pixels this frame
  Vec2 scroll() const { return scroll_; }      // wheel steps this frame

  // "Mouse X", "Mouse Y" or "Mouse ScrollWheel"; 0 for any other name.
  float axis(std::string_view name) const;

  bool held(int button) const;
  bool wentDown(int button) const;  // only in the frame it went down
  bool wentUp(int button) const;    // only in the frame it went up

  // Called by Input::beginFrame, once per frame before new events: clears the movement,
  // the scroll and the went-down/went-up flags.
  void beginFrame();

  float sensitivity = 0.1f;  // axis units per pixel of movement

 private:
  const ButtonState* button(int index) const;

  Vec2 position_ = Vec2(0.0f);
  Vec2 movement_ = Vec2(0.0f);
  Vec2 scroll_ = Vec2(0.0f);
  bool placed_ = false;
  std::array<ButtonState, kButtonCount> buttons_{};
};

}  // namespace sky
