// Scalar helpers with the game engine's usual semantics (clamped lerp, sign(0) = +1, ...).
// Index: clamp, clamp01, lerp, lerpUnclamped, inverseLerp, moveTowards, repeat,
// deltaAngle, sign, approximately.
#pragma once

#include <cmath>

namespace sky {

// `value` limited to [lo, hi]. A NaN value gives lo, so bad input cannot leak through.
inline float clamp(float value, float lo, float hi) {
  if (!(value >= lo)) return lo;
  if (value > hi) return hi;
  return value;
}

inline int clamp(int value, int lo, int hi) { return value < lo ? lo : (value > hi ? hi : value); }

// `t` limited to [0, 1]; NaN gives 0, +infinity gives 1.
inline float clamp01(float t) { return clamp(t, 0.0f, 1.0f); }

// a + (b - a) * t with t clamped to [0, 1]: "linear interpolation by the fraction t".
inline float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }

inline float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

// Where `value` lies between a and b, as a fraction clamped to [0, 1]; 0 when a == b.
inline float inverseLerp(float a, float b, float value) {
  if (a == b) return 0.0f;
  return clamp01((value - a) / (b - a));
}

// `current` moved towards `target` by at most `maxDelta`, never past it.
inline float moveTowards(float current, float target, float maxDelta) {
  const float diff = target - current;
  if (std::fabs(diff) <= maxDelta) return target;
  return current + (diff > 0.0f ? maxDelta : -maxDelta);
}

// `t` wrapped into [0, length) (length <= 0 gives 0). repeat(-30, 360) = 330.
inline float repeat(float t, float length) {
  if (!(length > 0.0f)) return 0.0f;
  const float r = t - std::floor(t / length) * length;
  // Rounding can land exactly on `length` for tiny negative t.
  return (r >= length || r < 0.0f) ? 0.0f : r;
}

// Shortest signed difference target - current in degrees, in (-180, 180].
inline float deltaAngle(float current, float target) {
  float d = repeat(target - current, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}

// +1 for zero and positive values, -1 for negative ones.
inline float sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

// Equal within a small relative tolerance (absolute near zero).
inline bool approximately(float a, float b) {
  const float scale = std::fmax(std::fabs(a), std::fabs(b));
  return std::fabs(b - a) < std::fmax(1e-6f * scale, 1e-6f);
}

}  // namespace sky
