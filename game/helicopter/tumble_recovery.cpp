/*
 * Watches how far the player's helicopter leans and calls its Stabilize when the level key goes
 * down or the lean has lasted long enough. helicopter() finds and caches the body, onFrame
 * measures and times the lean, and Recover restarts the count. All three write `tilted`, so a
 * newly found body starts from zero.
 */
#include "game/helicopter/tumble_recovery.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "game/helicopter/helicopter.h"
#include "game/helicopter/helicopter_lookup.h"

namespace sky {

void TumbleRecovery::describe(Fields& f) {
  Component::describe(f);
  f.field("maxTilt", maxTilt);
  f.field("recoverAfter", recoverAfter);
  f.field("levelKey", levelKey);
  f.op("Recover", this, &TumbleRecovery::Recover);
}

csHellicopter* TumbleRecovery::helicopter() {
  if (!heli || heli->gameObject().isDestroyed()) {
    GameObject* player = findLivePlayer(scene());
    auto* h = player ? player->getComponent<csHellicopter>() : nullptr;
    heli = h ? h->selfRef<csHellicopter>() : Ref<csHellicopter>();
    tilted = 0;
  }
  return heli.get();
}

void TumbleRecovery::Recover() {
  tilted = 0;
  if (csHellicopter* h = helicopter()) h->Stabilize();
}

void TumbleRecovery::onFrame() {
  csHellicopter* h = helicopter();
  if (!h) return;
  const Input* in = engine().find<Input>();
  if (in && !levelKey.empty() && in->keyboard.wentDown(levelKey)) {
    Recover();
    return;
  }
  // The dot product of the two up axes is the cosine of the tilt: a body on its side gives 0,
  // hence 90 degrees, past the default 75. Rounding can push the product just beyond 1, where acos
  // returns NaN, so it is clamped first.
  const float up = glm::dot(h->transform().up(), Vec3(0, 1, 0));
  const float tilt = std::acos(std::clamp(up, -1.0f, 1.0f)) * 57.2957795f;
  // A pitch still being held (the stick, or a key whose command has not faded) is the
  // player's own doing.
  const bool pitchHeld = h->Y_AxisB != 0 || std::abs(h->UpDownTurn) > 0.05f;
  if (tilt <= maxTilt || pitchHeld) {
    tilted = 0;
    return;
  }
  tilted += engine().time.deltaTime;
  if (tilted >= recoverAfter) {
    engine().log.info("TumbleRecovery: the helicopter has been on its side for " +
                      std::to_string(static_cast<int>(recoverAfter)) + " s; levelling it");
    Recover();
  }
}

}  // namespace sky
