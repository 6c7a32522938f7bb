/*
 * Keeps a camera behind and above the helicopter: the position is damped in the physics step and
 * the rotation is eased every frame. Both updates first pass HasTarget, which looks for a new
 * helicopter once the old one is gone. FindTarget takes the placement for the model and registers
 * the camera with the helicopter, which is how PlayerRespawn reaches it to call
 * SettleBehindTarget.
 */
#include "game/cameras/follow_camera.h"

#include <array>
#include <utility>

#include "engine/core/engine.h"
#include "game/foundation/identifiers.h"
#include "game/helicopter/helicopter.h"
#include "game/helicopter/helicopter_lookup.h"

namespace sky {

// Searches by name in a table built on the first call. The table is static, so the returned
// pointer stays valid afterwards; callers neither own nor free it.
const FollowCameraPlacement* followPlacementFor(const std::string& model) {
  static const std::array<std::pair<const std::string*, FollowCameraPlacement>, 3> kTable = {{
      {&Strings::LITTLE_BIRD_HELICOPTER, {5.5f, 10.0f, 3.4f}},
      {&Strings::APACHE_HELICOPTER, {8.0f, 17.0f, 7.0f}},
      {&Strings::POLICE_HELICOPTER, {5.5f, 12.0f, 5.0f}},
  }};
  for (auto& [name, placement] : kTable)
    if (*name == model) return &placement;
  return nullptr;
}

void csFollowCamera::describe(Fields& f) {
  Component::describe(f);
  f.field("target", target);
  f.field("Height", Height);
  f.field("Distance", Distance);
  f.field("staticHeight", staticHeight);
  f.field("isHelicopterOnStaticMod", isHelicopterOnStaticMod);
  f.field("currentHeight", currentHeight);
  f.field("speedMultiplier", speedMultiplier);
  f.field("velocity", velocity);
  f.field("smoothTime", smoothTime);
}

void csFollowCamera::onCreate() {
  FindTarget();
  const Vec3 last = csHellicopter::currentLocation;
  if (last != Vec3(0.0f)) transform().setLocalPosition(last + Vec3(0, 1, 0));
}

bool csFollowCamera::HasTarget() {
  // A camera replaced this frame still gets this frame's steps; it must not take the
  // helicopter's registration from the camera that replaces it.
  if (gameObject().isDestroyed()) return false;
  GameObject* t = target.get();
  if (t && !t->isDestroyed()) return true;
  FindTarget();
  // False even when the search has just succeeded: the camera starts moving on the following call.
  return false;
}

void csFollowCamera::FindTarget() {
  target.reset();
  GameObject* player = findLivePlayer(scene());
  if (!player) return;
  target = player->selfRef();
  auto* helicopter = player->getComponent<csHellicopter>();
  // An object tagged as the player but without csHellicopter is still followed, using the Height
  // and Distance already set on this camera.
  if (!helicopter) {
    currentHeight = Height;
    return;
  }
  helicopter->currentThirdPersonCamera = selfRef<HelicopterFollower>();
  // A model name that is not in the table leaves Height, Distance and staticHeight as the scene
  // data set them.
  if (const FollowCameraPlacement* p = followPlacementFor(helicopter->helicopterNameModel)) {
    Height = p->height;
    Distance = p->distance;
    staticHeight = p->staticHeight;
  }
  currentHeight = Height;
}

void csFollowCamera::UpdateCameraPosition() {
  if (!HasTarget()) return;
  // The 1 % is taken per call and is not scaled by time. For the first table row, going from 5.5
  // to 3.4, the first step gives 5.479, and about 69 steps close half the gap.
  currentHeight = lerp(currentHeight, isHelicopterOnStaticMod ? staticHeight : Height, 0.01f);
  const Vec3 goal = target->transform().transformPoint(Vec3(0, currentHeight, -Distance));
  transform().setPosition(
      smoothDamp(transform().position(), goal, velocity, smoothTime, engine().time.deltaTime));
}

void csFollowCamera::SettleBehindTarget() {
  if (!target.get()) FindTarget();
  GameObject* t = target.get();
  if (!t) return;
  const Vec3 goal = t->transform().transformPoint(Vec3(0, currentHeight, -Distance));
  transform().setPosition(goal);
  // smoothDamp carries its speed over in velocity; a leftover value would pull the camera off the
  // goal on the next step.
  velocity = Vec3(0.0f);
  transform().setRotation(lookRotation(t->transform().position() - goal));
}

void csFollowCamera::UpdateCameraRotation() {
  if (!HasTarget()) return;
  const Quat look = lookRotation(target->transform().position() - transform().position());
  transform().setRotation(
      slerp(transform().rotation(), look, clamp01(engine().time.deltaTime * speedMultiplier)));
}

}  // namespace sky
