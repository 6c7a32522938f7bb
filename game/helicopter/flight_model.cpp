#include "game/helicopter/flight_model.h"

#include <cmath>

#include "engine/math/scalar.h"
#include "engine/math/smooth_damp.h"

namespace sky {

float keyAxisStep(bool holdA, bool holdB, float value, float yValue, float rate, float smoothTime,
                  float dt) {
  if (holdA) {
    value -= dt * rate;
  } else if (holdB) {
    value += dt * rate;
  } else {
    float velocity = yValue;  // the caller's velocity field is never written back
    value = smoothDamp(value, 0.0f, velocity, smoothTime, dt);
  }
  return clamp(value, -1.0f, 1.0f);
}

float hoverLiftFactor(float mass, float gravityY, float upDownValue) {
  if (!(upDownValue > 0)) return kMaxLiftFactor;
  return std::fabs(mass * gravityY) / upDownValue;
}

bool liftFactorStep(const LiftInputs& in, float& upDown, float& upDownVelocity) {
  if (in.engineOn) {
    bool command = false;
    const bool deadBand = in.yAxis > -0.5f && in.yAxis < 0.2f;
    if (deadBand) {
      upDown = 0;  // dead band
    } else if (upDown != 0) {
      upDownVelocity += 0.1f * upDown;
      command = true;
    }
    if (!command && !(in.yAxisB > 0.7f)) {
      if (in.pitch > 0.6f) {
        upDownVelocity = 0.75f;  // a steep dive: fixed, and not range-checked
        return false;
      }
      // Landed with the stick let go it rests on its skids; a stick pushed while the
      // engine spools up still readies the hover lift for the take-off.
      const float rest = in.grounded && deadBand
                             ? kMinLiftFactor
                             : hoverLiftFactor(in.mass, in.gravityY, in.upDownValue);
      upDownVelocity = lerp(upDownVelocity, rest, 10 * in.dt);
    }
  }
  return true;
}

float checkLiftFactor(float upDownVelocity) {
  if (upDownVelocity > kMaxLiftFactor) return kMaxLiftFactor;
  if (upDownVelocity < kMinLiftFactor) return kMinLiftFactor;
  return upDownVelocity;
}

float engineSpoolStep(bool engineOn, float engineValue, float dt) {
  if (engineOn) {
    if (engineValue < 1) engineValue += dt;
    if (engineValue >= 1) engineValue = 1;
  } else {
    if (engineValue > 0) engineValue -= 0.5f * dt;
    if (engineValue <= 0) engineValue = 0;
  }
  return engineValue;
}

int HoverBob::step() {
  counter += 1;
  if (counter < 80) return -1;
  if (counter < 120) return 0;
  if (counter < 200) return 1;
  if (counter >= 240) counter = 0;
  return 0;
}

bool levelStep(float& angle, float dt) {
  if (angle > 0.02f || angle < -0.02f) {
    angle = lerp(angle, 0.0f, 1.5f * dt);
    return false;
  }
  angle = 0;
  return true;
}

}  // namespace sky
