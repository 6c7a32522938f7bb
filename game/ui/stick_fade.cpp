/*
 * Eases the group's opacity towards fadedAlpha while devices drive, and towards 1 otherwise.
 */
#include "game/ui/stick_fade.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"

namespace sky {

void StickFade::describe(Fields& f) {
  Component::describe(f);
  f.field("fadedAlpha", fadedAlpha);
  f.field("rate", rate);
}

void StickFade::onFrame() {
  const Input* in = engine().find<Input>();
  if (!in || !in->devicesAttached) return;
  CanvasGroup* group = gameObject().getComponent<CanvasGroup>();
  if (!group) return;
  const float target = in->devicesDriving ? fadedAlpha : 1.0f;
  // Unscaled time keeps the fade going during a pause. The cap prevents overshoot: a rate of 8
  // over 0.25 s gives 2, cut to 1, which lands on the target.
  group->alpha += (target - group->alpha) * std::min(1.0f, rate * engine().time.unscaledDeltaTime);
}

}  // namespace sky
