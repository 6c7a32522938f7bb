// The smooth-damp step against the formula worked by hand:
// w = 2 / S, x = w h, k = 1 / (1 + x + 0.48 x^2 + 0.235 x^3), d = c - g, t = (v + w d) h,
// v' = (v - w t) k, result = g + (d + t) k, then the overshoot rule.
#include "engine/math/smooth_damp.h"

#include <gtest/gtest.h>

#include "expect_math.h"

namespace sky {
namespace {

struct DampCase {
  const char* what;
  float current, target, velocity, smoothTime, dt;
  float result, velocityAfter;
};

const DampCase kDampCases[] = {
    // S 1, h 0.1: w 2, x 0.2, k = 1 / 1.22108; d 10, t 2 -> 12 k, v' = -4 k.
    {"eases down from rest", 10, 0, 0, 1, 0.1f, 9.8273659f, -3.2757886f},
    // S 0.5, h 0.02: w 4, x 0.08, k = 1 / 1.08319232; d -3, t -0.22 -> 5 - 3.22 k, v' = 1.88 k.
    {"eases up with velocity", 2, 5, 1, 0.5f, 0.02f, 2.0273054f, 1.7356105f},
    // The key-axis release: v 0, g 0 gives c (1 + x) k; S 0.1, h 0.02: 0.8 * 1.4 / 1.49184.
    {"key axis release", 0.8f, 0, 0, 0.1f, 0.02f, 0.7507508f, -4.2900043f},
    // S 0 acts as 0.0001: w 20000, x 400, k = 1 / 15117201 -> 401 k.
    {"smooth time 0", 1, 0, 0, 0, 0.02f, 2.6526075e-5f, -0.5291985f},
    {"negative smooth time", 1, 0, 0, -3, 0.02f, 2.6526075e-5f, -0.5291985f},
    // Target above, result above it: clamped to the target, velocity 0.
    {"overshoot upwards", 0, 1, 100, 1, 0.1f, 1, 0},
    // Target below, result below it: clamped.
    {"overshoot downwards", 1, 0, -100, 1, 0.1f, 0, 0},
    // Target equal to current counts as "at or below": a result at the target is kept, v 0.
    {"at the target at rest", 3, 3, 0, 1, 0.1f, 3, 0},
    {"at the target moving down", 3, 3, -1, 1, 0.1f, 3, 0},
    // ... but moving up from the target is not clamped: 3 + 0.1 k, v' = (1 - 0.2) k.
    {"at the target moving up", 3, 3, 1, 1, 0.1f, 3.0818947f, 0.6551577f},
    // Landing exactly on the target (d + t = 0): from above this counts as passing it...
    {"lands on the target from above", 1, 0, -12, 1, 0.1f, 0, 0},
    // ... from below it does not, so the velocity survives: v' = (12 - 2) k.
    {"lands on the target from below", 0, 1, 12, 1, 0.1f, 1, 8.1894716f},
    // A zero step changes nothing.
    {"zero step", 2, 5, 1, 1, 0, 2, 1},
};

TEST(SmoothDamp, ScalarStepMatchesTheFormula) {
  for (const DampCase& c : kDampCases) {
    SCOPED_TRACE(c.what);
    float v = c.velocity;
    const float r = smoothDamp(c.current, c.target, v, c.smoothTime, c.dt);
    EXPECT_NEAR(r, c.result, 1e-5f * std::max(1.0f, std::fabs(c.result)));
    EXPECT_NEAR(v, c.velocityAfter, 1e-5f * std::max(1.0f, std::fabs(c.velocityAfter)));
  }
}

TEST(SmoothDamp, ScalarNeverCrossesTheTargetFromRest) {
  float value = 10.0f;
  float v = 0.0f;
  for (int i = 0; i < 500; ++i) {
    const float next = smoothDamp(value, 0.0f, v, 0.3f, 0.02f);
    EXPECT_LE(next, value);
    EXPECT_GE(next, 0.0f);
    value = next;
  }
  EXPECT_LT(value, 1e-4f);
}

TEST(SmoothDamp, VectorStepIsTheFormulaPerComponent) {
  // Goal (10, 0, 0) from the origin with velocity (0, -5, 0), S 1, h 0.1 (k = 1 / 1.22108):
  // x: d -10, t -2 -> 10 - 12 k, v' 4 k; y: d 0, t -0.5 -> -0.5 k, v' = (-5 + 1) k.
  // The scalar rule would clamp y (result below a target at or below current); the vector
  // rule looks only at the whole step, which has not reached the goal.
  Vec3 v(0, -5, 0);
  const Vec3 r = smoothDamp(Vec3(0.0f), Vec3(10, 0, 0), v, 1.0f, 0.1f);
  test::expectNear(r, Vec3(0.1726341f, -0.4094736f, 0), 1e-5f);
  test::expectNear(v, Vec3(3.2757886f, -3.2757886f, 0), 1e-5f);
}

TEST(SmoothDamp, VectorOvershootSnapsToTheGoalAndStops) {
  Vec3 v(100, 0, 0);
  const Vec3 r = smoothDamp(Vec3(0.0f), Vec3(1, 2, 0), v, 1.0f, 0.1f);
  test::expectNear(r, Vec3(1, 2, 0), 0.0f);
  test::expectNear(v, Vec3(0.0f), 0.0f);
}

TEST(SmoothDamp, VectorAtTheGoalStaysThere) {
  Vec3 v(0.0f);
  const Vec3 r = smoothDamp(Vec3(4, 5, 6), Vec3(4, 5, 6), v, 0.6f, 0.02f);
  test::expectNear(r, Vec3(4, 5, 6), 0.0f);
  test::expectNear(v, Vec3(0.0f), 0.0f);
}

}  // namespace
}  // namespace sky
