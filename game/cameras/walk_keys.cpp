/*
 * Turns held walking keys into a value on the "Vertical" device axis.
 */
#include "game/cameras/walk_keys.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"

namespace sky {

void WalkKeys::onFrame() {
  Input* input = engine().find<Input>();
  if (!input) return;
  const Keyboard& k = input->keyboard;
  auto held = [&](const char* key) { return k.held(key) ? 1.0f : 0.0f; };
  // W with S gives 0, and W with UpArrow gives 2, clamped to 1.
  const float walk =
      clamp(held("W") + held("UpArrow") - held("S") - held("DownArrow"), -1.0f, 1.0f);
  // After release a single 0 is written and then nothing, so an idle keyboard does not keep
  // overwriting the axis.
  if (walk != 0 || driving_) input->virtualInput.setDeviceAxis("Vertical", walk);
  driving_ = walk != 0;
}

}  // namespace sky
