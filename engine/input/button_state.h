// One button's state across frames, shared by keys, mouse buttons and virtual buttons.
//
// The frame loop calls beginFrame() once per frame before that frame's events arrive; the
// backend then calls press()/release(); the game reads the flags during the frame.
// A press and release that both arrive within one frame (a very quick tap) are not lost:
// the button reads as held, and went down, for that frame and goes up at the next frame.
#pragma once

namespace sky {

struct ButtonState {
  bool held = false;
  bool wentDown = false;         // went down in this frame
  bool wentUp = false;           // went up in this frame
  bool releaseDeferred = false;  // released in the frame it went down

  void press() {
    if (held) {
      releaseDeferred = false;  // pressed again before the deferred release took effect
      return;
    }
    held = true;
    wentDown = true;
  }

  void release() {
    if (!held) return;
    if (wentDown) {
      releaseDeferred = true;
      return;
    }
    held = false;
    wentUp = true;
  }

  void beginFrame() {
    wentDown = false;
    wentUp = false;
    if (releaseDeferred) {
      releaseDeferred = false;
      held = false;
      wentUp = true;
    }
  }
};

}  // namespace sky
