// The engine's vector and rotation types and its axis conventions.
//
// Axes: +x right, +y up, +z forward. Angles are in degrees unless a name says radians.
// glm::quat is built as Quat(w, x, y, z). glm leaves default-constructed vectors and
// quaternions uninitialised, so always give fields an explicit value (Vec3(0.0f),
// identityRotation()).
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace sky {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Quat = glm::quat;

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDegToRad = kPi / 180.0f;
inline constexpr float kRadToDeg = 180.0f / kPi;

// Unit axes of the engine's frame.
inline Vec3 rightAxis() { return Vec3(1.0f, 0.0f, 0.0f); }
inline Vec3 upAxis() { return Vec3(0.0f, 1.0f, 0.0f); }
inline Vec3 forwardAxis() { return Vec3(0.0f, 0.0f, 1.0f); }

inline Quat identityRotation() { return Quat(1.0f, 0.0f, 0.0f, 0.0f); }

inline float toRadians(float degrees) { return degrees * kDegToRad; }
inline float toDegrees(float radians) { return radians * kRadToDeg; }
inline Vec3 toRadians(const Vec3& degrees) { return degrees * kDegToRad; }
inline Vec3 toDegrees(const Vec3& radians) { return radians * kRadToDeg; }

}  // namespace sky
