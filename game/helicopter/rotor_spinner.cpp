/*
 * Spins its object by a small rotation added each frame.
 */
#include "game/helicopter/rotor_spinner.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace sky {

void RotorSpinner::describe(Fields& f) {
  Component::describe(f);
  f.field("axis", axis);
  f.field("degreesPerSecond", degreesPerSecond);
}

void RotorSpinner::onFrame() {
  Transform& t = transform();
  // Multiplying on the right keeps the axis local. At 1000 degrees per second, a 0.02 s frame
  // turns 20 degrees.
  t.setLocalRotation(t.localRotation() *
                     angleAxis(degreesPerSecond * engine().time.deltaTime, axis));
}

}  // namespace sky
