// All of a frame's input in one place: the engine owns one Input and hands it to the
// components (engine().input); the platform backend, the headless runner's script or a test
// feeds it.
//
// Frame contract: the frame loop calls beginFrame() once per frame, first thing, before
// that frame's events are delivered. It clears every went-down / went-up flag, the mouse
// movement and scroll, and the touches that ended; held keys and buttons stay held.
#pragma once

#include "engine/input/keyboard.h"
#include "engine/input/mouse.h"
#include "engine/input/touches.h"
#include "engine/input/virtual_input.h"

namespace sky {

struct Input {
  Keyboard keyboard;
  Mouse mouse;
  Touches touches;
  VirtualInput virtualInput;
  // The window lost the focus, or the app went to the background, in this frame.
  bool focusLost = false;
  // Set by a desktop platform: it feeds keys and game controllers (from its start), and
  // they drove a bound axis in this frame's poll. Both stay false in headless runs.
  bool devicesAttached = false;
  bool devicesDriving = false;

  void beginFrame();
};

}  // namespace sky
