/*
 * Turns its object towards a target, either gradually or at once.
 */
#include "game/helicopter/look_at_target_controller.h"

#include "engine/core/engine.h"

namespace sky {

void LookAtTargetController::describe(Fields& f) {
  Component::describe(f);
  f.field("Target", Target);
  f.field("smooth", smooth);
  f.field("damping", damping);
}

void LookAtTargetController::onAfterUpdate() {
  GameObject* target = Target.get();
  if (!target) return;
  const Quat look = lookRotation(target->transform().position() - transform().position());
  // A frame of 0.02 s with damping 6 covers 0.12 of the remaining turn. The clamp stops frames
  // longer than 1/6 s from overshooting.
  transform().setRotation(
      smooth ? slerp(transform().rotation(), look, clamp01(engine().time.deltaTime * damping))
             : look);
}

}  // namespace sky
