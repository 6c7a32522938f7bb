/*
 * Eases a camera towards a point fixed in the helicopter's own frame and turns it to face the
 * helicopter. Creation and the physics step share FindTarget, which empties the held reference
 * when no live helicopter exists, so the step keeps retrying.
 */
#include "game/cameras/cinematografic_camera.h"

#include "engine/core/engine.h"
#include "game/helicopter/helicopter.h"
#include "game/helicopter/helicopter_lookup.h"

namespace sky {

void cinematograficCamera::describe(Fields& f) {
  Component::describe(f);
  f.field("height", height);
  f.field("Distance", Distance);
  f.field("smoothRotation", smoothRotation);
  f.field("speedMultiplier", speedMultiplier);
}

void cinematograficCamera::onCreate() {
  FindTarget();
  const Vec3 last = csHellicopter::currentLocation;
  if (last != Vec3(0.0f)) transform().setLocalPosition(last + Vec3(0, 1, 0));
}

void cinematograficCamera::FindTarget() {
  GameObject* player = findLivePlayer(scene());
  target = player ? player->selfRef() : Ref<GameObject>();
}

void cinematograficCamera::onPhysicsStep() {
  GameObject* t = target.get();
  if (!t || t->isDestroyed()) {
    FindTarget();
    return;
  }
  const Transform& heli = t->transform();
  // Clamped so that a long step or a large multiplier lands on the goal instead of passing it.
  // With deltaTime 0.02 and multiplier 1, each step closes 2 % of the gap.
  const float fraction = clamp01(engine().time.deltaTime * speedMultiplier);
  const Vec3 goal = heli.transformPoint(Vec3(0, height, -Distance));
  const Vec3 position = lerp(transform().position(), goal, fraction);
  transform().setPosition(position);
  // Aims from the position just set, so the look direction fits where the camera stands now.
  const Quat look = lookRotation(heli.position() - position, heli.up());
  transform().setRotation(smoothRotation ? slerp(transform().rotation(), look, fraction) : look);
}

}  // namespace sky
