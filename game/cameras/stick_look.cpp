/*
 * Adds the stick's deflection to the touch field's drag distance, so both inputs reach the reader
 * as one value.
 */
#include "game/cameras/stick_look.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"

namespace sky {

void StickLook::describe(Fields& f) {
  Component::describe(f);
  f.field("TouchField", TouchField);
  f.field("pixelsPerSecond", pixelsPerSecond);
}

void StickLook::onFrame() {
  FixedTouchField* field = TouchField.get();
  const Input* input = engine().find<Input>();
  if (!field || !input || field->Pressed) return;
  const Vec2 stick(input->virtualInput.deviceAxis(kAxisX), input->virtualInput.deviceAxis(kAxisY));
  // Half deflection for 0.02 s adds 700 x 0.5 x 0.02 = 7 pixels. Unscaled time keeps this rate
  // when game time is slowed.
  field->TouchDist += stick * pixelsPerSecond * engine().time.unscaledDeltaTime;
}

}  // namespace sky
