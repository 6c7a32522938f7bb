/*
 * Turns pointer presses into a held virtual button on the Input service, with held_ pairing each
 * press with one release.
 */
#include "engine/ui/touch_button.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"

namespace sky {

void TouchButton::onPointerDown(const PointerEvent&) {
  auto* in = engine().find<Input>();
  // A second finger going down while held does not press again.
  if (!in || held_) return;
  held_ = true;
  in->virtualInput.press(buttonName);
}

void TouchButton::onPointerUp(const PointerEvent&) {
  auto* in = engine().find<Input>();
  if (!in || !held_) return;
  held_ = false;
  in->virtualInput.release(buttonName);
}

// The event's contents are unused, and when nothing is held this does nothing.
void TouchButton::onDisable() { onPointerUp({}); }

}  // namespace sky
