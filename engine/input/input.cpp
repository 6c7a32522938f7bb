/*
 * Starts a frame by clearing one-frame input state; the device flags keep their values.
 */
#include "engine/input/input.h"

namespace sky {

void Input::beginFrame() {
  keyboard.beginFrame();
  mouse.beginFrame();
  touches.beginFrame();
  virtualInput.beginFrame();
  focusLost = false;
}

}  // namespace sky
