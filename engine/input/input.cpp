#include "engine/input/input.h"

namespace sky {

void Input::beginFrame() {
  keyboard.beginFrame();
  mouse.beginFrame();
  touches.beginFrame();
  virtualInput.beginFrame();
}

}  // namespace sky
