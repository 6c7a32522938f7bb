// Vector helpers. Zero-length inputs never produce NaN: they give zero vectors or 0 degrees.
// Index: dot, cross, sqrMagnitude, magnitude, normalized, clampMagnitude, distance,
// lerp, lerpUnclamped, moveTowards, project, projectOnPlane, angleBetween.
#pragma once

#include <cmath>

#include "engine/math/scalar.h"
#include "engine/math/types.h"

namespace sky {

// Below this length a vector counts as zero for normalising.
inline constexpr float kNormalizeEpsilon = 1e-5f;

inline float dot(const Vec3& a, const Vec3& b) { return glm::dot(a, b); }
inline float dot(const Vec2& a, const Vec2& b) { return glm::dot(a, b); }
inline Vec3 cross(const Vec3& a, const Vec3& b) { return glm::cross(a, b); }

inline float sqrMagnitude(const Vec3& v) { return glm::dot(v, v); }
inline float sqrMagnitude(const Vec2& v) { return glm::dot(v, v); }
inline float magnitude(const Vec3& v) { return std::sqrt(sqrMagnitude(v)); }
inline float magnitude(const Vec2& v) { return std::sqrt(sqrMagnitude(v)); }

// Unit vector along v; a (near) zero vector stays zero.
inline Vec3 normalized(const Vec3& v) {
  const float m = magnitude(v);
  return m > kNormalizeEpsilon ? v / m : Vec3(0.0f);
}
inline Vec2 normalized(const Vec2& v) {
  const float m = magnitude(v);
  return m > kNormalizeEpsilon ? v / m : Vec2(0.0f);
}

// v shortened to `maxLength` if it is longer (direction kept); a negative limit acts as 0.
inline Vec3 clampMagnitude(const Vec3& v, float maxLength) {
  if (maxLength <= 0.0f) return Vec3(0.0f);
  return sqrMagnitude(v) > maxLength * maxLength ? normalized(v) * maxLength : v;
}
inline Vec2 clampMagnitude(const Vec2& v, float maxLength) {
  if (maxLength <= 0.0f) return Vec2(0.0f);
  return sqrMagnitude(v) > maxLength * maxLength ? normalized(v) * maxLength : v;
}

inline float distance(const Vec3& a, const Vec3& b) { return magnitude(b - a); }
inline float distance(const Vec2& a, const Vec2& b) { return magnitude(b - a); }

// Component-wise interpolation by the fraction t, clamped to [0, 1].
inline Vec3 lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * clamp01(t); }
inline Vec2 lerp(const Vec2& a, const Vec2& b, float t) { return a + (b - a) * clamp01(t); }
inline Vec3 lerpUnclamped(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }
inline Vec2 lerpUnclamped(const Vec2& a, const Vec2& b, float t) { return a + (b - a) * t; }

// `current` moved in a straight line towards `target` by at most `maxDistance`.
inline Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDistance) {
  const Vec3 diff = target - current;
  const float d = magnitude(diff);
  if (d <= maxDistance || d == 0.0f) return target;
  return current + diff / d * maxDistance;
}

// The part of v along `onNormal` (zero when onNormal is zero).
inline Vec3 project(const Vec3& v, const Vec3& onNormal) {
  const float sqr = sqrMagnitude(onNormal);
  if (sqr < 1e-15f) return Vec3(0.0f);
  return onNormal * (dot(v, onNormal) / sqr);
}

// v with its part along the plane's normal removed (v itself when the normal is zero).
inline Vec3 projectOnPlane(const Vec3& v, const Vec3& planeNormal) {
  return v - project(v, planeNormal);
}

// Unsigned angle between two directions, degrees in [0, 180]; 0 if either is zero.
inline float angleBetween(const Vec3& a, const Vec3& b) {
  const float denom = std::sqrt(sqrMagnitude(a) * sqrMagnitude(b));
  if (denom < 1e-15f) return 0.0f;
  return std::acos(clamp(dot(a, b) / denom, -1.0f, 1.0f)) * kRadToDeg;
}

}  // namespace sky
