// Rotations: the engine's Euler convention, look rotations and interpolation.
//
// Euler angles (x = pitch, y = yaw, z = roll), degrees, are applied roll about z first,
// then pitch about x, then yaw about y, all about the fixed world axes:
//   fromEuler(e) = angleAxis(e.y, up) * angleAxis(e.x, right) * angleAxis(e.z, forward).
// Positive pitch tips the nose (+z) down, positive yaw turns it right (towards +x),
// positive roll raises the right side (+x towards +y).
//
// Index: angleAxis, fromEuler, toEuler, rotate, inverse, normalized, angleBetween,
// slerp, slerpUnclamped, fromToRotation, lookRotation, rotateTowards.
#pragma once

#include "engine/math/types.h"

namespace sky {

// Rotation of `degrees` about `axis` (any length; a zero axis gives identity).
Quat angleAxis(float degrees, const Vec3& axis);

Quat fromEuler(const Vec3& degrees);
inline Quat fromEuler(float pitch, float yaw, float roll) {
  return fromEuler(Vec3(pitch, yaw, roll));
}

// Euler angles of q in the convention above, each in [0, 360). At pitch +-90 degrees the
// roll is folded into the yaw and reported as 0.
Vec3 toEuler(const Quat& q);

// q applied to v.
inline Vec3 rotate(const Quat& q, const Vec3& v) { return q * v; }

inline Quat inverse(const Quat& q) { return glm::inverse(q); }

// q scaled to unit length; a zero (or non-finite) quaternion gives identity.
Quat normalized(const Quat& q);

// Angle in degrees, [0, 180], of the rotation that takes a to b.
float angleBetween(const Quat& a, const Quat& b);

// Spherical interpolation along the shorter arc by the fraction t, clamped to [0, 1].
Quat slerp(const Quat& a, const Quat& b, float t);
// The same with t unclamped (t > 1 keeps turning past b).
Quat slerpUnclamped(const Quat& a, const Quat& b, float t);

// Shortest rotation that turns direction `from` onto direction `to` (identity if either is
// zero; 180 degrees about some perpendicular axis if they are opposite).
Quat fromToRotation(const Vec3& from, const Vec3& to);

// Rotation whose +z points along `forward` and whose +y is as close to `up` as possible.
// A zero forward gives identity; when forward is parallel to up (or up is zero) the result
// is the shortest rotation from +z onto forward, so the look direction is still honoured.
Quat lookRotation(const Vec3& forward, const Vec3& up = Vec3(0.0f, 1.0f, 0.0f));

// `from` turned towards `to` by at most `maxDegrees`; never past `to`. A negative step
// acts as 0.
Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees);

}  // namespace sky
