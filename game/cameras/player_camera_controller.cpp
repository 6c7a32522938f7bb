/*
 * Turns drag into smoothed look angles for the character and the camera pivot, then aims the
 * spine. The tagged objects are looked up once, in onFirstRun; a missing one is logged there, and
 * later frames skip the part it would drive. RotateCamera runs before TurnSpine, so the spine is
 * aimed after the character has turned.
 */
#include "game/cameras/player_camera_controller.h"

#include "engine/core/engine.h"
#include "game/foundation/identifiers.h"

namespace sky {

void PlayerCameraController::describe(Fields& f) {
  Component::describe(f);
  f.field("lookAxis", lookAxis);
  f.field("lookSensitivity", lookSensitivity);
  f.field("smoothing", smoothing);
  f.field("TouchField", TouchField);
  f.field("player", player);
  f.field("smoothedVelocity", smoothedVelocity);
  f.field("currentLookingPos", currentLookingPos);
  f.field("pivot", pivot);
  f.field("Target", Target);
  f.field("Offset", Offset);
  f.field("chest", chest);
}

Ref<GameObject> PlayerCameraController::FindTagged(const std::string& tag) {
  for (GameObject* g : scene().findAllWithTag(tag))
    if (!g->isDestroyed()) return g->selfRef();
  engine().log.error("PlayerCameraController on \"" + gameObject().name() +
                     "\": no object tagged \"" + tag + "\"");
  return {};
}

void PlayerCameraController::onFirstRun() {
  player = FindTagged(Tags::PLAYER);
  pivot = FindTagged(PIVOT_TAG);
  chest = FindTagged(RIG_SPINE_TAG);
}

void PlayerCameraController::onAfterUpdate() {
  RotateCamera();
  TurnSpine();
}

void PlayerCameraController::RotateCamera() {
  // Without a touch field, lookAxis keeps the value it already has, and that value drives the
  // look.
  if (const FixedTouchField* field = TouchField.get()) lookAxis = field->TouchDist;
  const float dt = engine().time.fixedDeltaTime;
  // With a drag of 10, a step of 0.02, sensitivity 5 and smoothing 2, m is 2 and follow is 0.5.
  // Starting from rest and holding that drag, the smoothed rate goes 1, 1.5, 1.75 and so on
  // towards 2.
  const Vec2 m = lookAxis * dt * (lookSensitivity * smoothing);
  // Zero smoothing would divide by zero. It also makes m zero, so with follow at 1 the look stops
  // at once. Values between 0 and 1 are clamped to a full follow.
  const float follow = smoothing != 0 ? clamp01(1.0f / smoothing) : 1.0f;
  smoothedVelocity.x = lerp(smoothedVelocity.x, m.x, follow);
  smoothedVelocity.y = lerp(smoothedVelocity.y, m.y, follow);
  currentLookingPos += smoothedVelocity;
  if (GameObject* p = pivot.get())
    p->transform().setLocalRotation(angleAxis(-currentLookingPos.y, Vec3(1, 0, 0)));
  if (GameObject* character = player.get())
    character->transform().setLocalRotation(
        angleAxis(currentLookingPos.x, character->transform().up()));
  currentLookingPos.y = clamp(currentLookingPos.y, kMinTilt, kMaxTilt);
}

void PlayerCameraController::TurnSpine() {
  GameObject* spine = chest.get();
  GameObject* target = Target.get();
  if (!spine || !target) return;
  Transform& t = spine->transform();
  // lookAt replaces the rotation outright, so Offset has to be applied after it, and it does not
  // build up from frame to frame.
  t.lookAt(target->transform().position());
  t.setRotation(t.rotation() * fromEuler(Offset));
}

}  // namespace sky
