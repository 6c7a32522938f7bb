/*
 * Both overloads get their coefficients from springStep, advance the spring in closed form, then
 * snap to the target if the step passed it. The caller must keep velocity between steps.
 */
#include "engine/math/smooth_damp.h"

#include <algorithm>

namespace sky {

namespace {

struct SpringStep {
  float omega;  // 2 / smoothing time
  float k;      // 1 / (1 + x + 0.48 x^2 + 0.235 x^3), x = omega * dt
};

SpringStep springStep(float smoothTime, float dt) {
  const float s = std::max(kMinSmoothTime, smoothTime);
  const float omega = 2.0f / s;
  const float x = omega * dt;
  // The polynomial approximates exp(x), so k is the decay over the step: smoothTime 0.5 and dt
  // 0.25 give omega 4, x 1, k about 0.368.
  return {omega, 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x)};
}

}  // namespace

float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  const SpringStep s = springStep(smoothTime, dt);
  const float d = current - target;
  // Needs the incoming velocity, so it comes before the update below.
  const float t = (velocity + s.omega * d) * dt;
  velocity = (velocity - s.omega * t) * s.k;
  float result = target + (d + t) * s.k;
  const bool passed = target > current ? result > target : result <= target;
  if (passed) {
    result = target;
    velocity = 0.0f;
  }
  return result;
}

Vec3 smoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime,
                float dt) {
  const SpringStep s = springStep(smoothTime, dt);
  const Vec3 d = current - target;
  const Vec3 t = (velocity + s.omega * d) * dt;
  velocity = (velocity - s.omega * t) * s.k;
  Vec3 result = target + (d + t) * s.k;
  // Starting exactly on the target gives a dot product of 0, so any velocity carries on.
  if (glm::dot(target - current, result - target) > 0.0f) {
    result = target;
    velocity = Vec3(0.0f);
  }
  return result;
}

}  // namespace sky
