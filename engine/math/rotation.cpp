#include "engine/math/rotation.h"

#include <cmath>

#include "engine/math/scalar.h"
#include "engine/math/vector.h"

namespace sky {

namespace {

// Below this cosine of the pitch the yaw and roll axes coincide (gimbal lock).
constexpr double kGimbalCos = 1e-5;

float wrapDegrees(double degrees) { return repeat(static_cast<float>(degrees), 360.0f); }

}  // namespace

Quat angleAxis(float degrees, const Vec3& axis) {
  const Vec3 n = normalized(axis);
  if (n == Vec3(0.0f)) return identityRotation();
  const float half = toRadians(degrees) * 0.5f;
  const float s = std::sin(half);
  return Quat(std::cos(half), n.x * s, n.y * s, n.z * s);
}

Quat fromEuler(const Vec3& degrees) {
  return angleAxis(degrees.y, upAxis()) * angleAxis(degrees.x, rightAxis()) *
         angleAxis(degrees.z, forwardAxis());
}

Vec3 toEuler(const Quat& qIn) {
  const Quat q = normalized(qIn);
  const double w = q.w, x = q.x, y = q.y, z = q.z;
  // Rotation matrix entries m<row><col> of R = Ry(yaw) * Rx(pitch) * Rz(roll):
  //   m12 = -sin(pitch), m02 / m22 = tan(yaw), m10 / m11 = tan(roll).
  const double m00 = 1.0 - 2.0 * (y * y + z * z);
  const double m02 = 2.0 * (x * z + w * y);
  const double m10 = 2.0 * (x * y + w * z);
  const double m11 = 1.0 - 2.0 * (x * x + z * z);
  const double m12 = 2.0 * (y * z - w * x);
  const double m20 = 2.0 * (x * z - w * y);
  const double m22 = 1.0 - 2.0 * (x * x + y * y);

  const double cosPitch = std::sqrt(m10 * m10 + m11 * m11);
  const double pitch = std::atan2(-m12, cosPitch);
  double yaw = 0.0;
  double roll = 0.0;
  if (cosPitch > kGimbalCos) {
    yaw = std::atan2(m02, m22);
    roll = std::atan2(m10, m11);
  } else {
    // Looking straight up or down: only yaw - roll (or yaw + roll) is defined; report roll 0.
    yaw = std::atan2(-m20, m00);
  }
  constexpr double kToDeg = 180.0 / 3.14159265358979323846;
  return Vec3(wrapDegrees(pitch * kToDeg), wrapDegrees(yaw * kToDeg), wrapDegrees(roll * kToDeg));
}

Quat normalized(const Quat& q) {
  const float len = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
  if (!(len > 1e-12f) || !std::isfinite(len)) return identityRotation();
  return Quat(q.w / len, q.x / len, q.y / len, q.z / len);
}

float angleBetween(const Quat& a, const Quat& b) {
  // Angle of the relative rotation; atan2 stays accurate for tiny angles where acos does not.
  const Quat r = glm::conjugate(normalized(a)) * normalized(b);
  const float s = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
  return 2.0f * std::atan2(s, std::fabs(r.w)) * kRadToDeg;
}

Quat slerpUnclamped(const Quat& aIn, const Quat& bIn, float t) {
  const Quat a = normalized(aIn);
  Quat b = normalized(bIn);
  float cosTheta = glm::dot(a, b);
  if (cosTheta < 0.0f) {  // q and -q are the same rotation: take the shorter arc
    b = -b;
    cosTheta = -cosTheta;
  }
  if (cosTheta > 0.9995f) {
    // Nearly equal: normalised linear interpolation is exact enough and avoids 0 / 0.
    return normalized(Quat(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
                           a.z + (b.z - a.z) * t));
  }
  const float theta = std::acos(cosTheta);
  const float sinTheta = std::sin(theta);
  const float wa = std::sin((1.0f - t) * theta) / sinTheta;
  const float wb = std::sin(t * theta) / sinTheta;
  return normalized(
      Quat(a.w * wa + b.w * wb, a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb));
}

Quat slerp(const Quat& a, const Quat& b, float t) { return slerpUnclamped(a, b, clamp01(t)); }

Quat fromToRotation(const Vec3& fromIn, const Vec3& toIn) {
  const Vec3 from = normalized(fromIn);
  const Vec3 to = normalized(toIn);
  if (from == Vec3(0.0f) || to == Vec3(0.0f)) return identityRotation();
  const float d = dot(from, to);
  if (d < -0.999999f) {
    // Opposite: half a turn about any axis perpendicular to `from`.
    Vec3 axis = cross(rightAxis(), from);
    if (sqrMagnitude(axis) < 1e-6f) axis = cross(upAxis(), from);
    return angleAxis(180.0f, axis);
  }
  const Vec3 c = cross(from, to);
  return normalized(Quat(1.0f + d, c.x, c.y, c.z));
}

Quat lookRotation(const Vec3& forward, const Vec3& up) {
  const Vec3 z = normalized(forward);
  if (z == Vec3(0.0f)) return identityRotation();
  const Vec3 x = normalized(cross(up, z));
  if (x == Vec3(0.0f)) return fromToRotation(forwardAxis(), z);
  const Vec3 y = cross(z, x);
  // Columns of the rotation matrix are the images of the engine's right, up, forward axes.
  return normalized(glm::quat_cast(glm::mat3(x, y, z)));
}

Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
  const float angle = angleBetween(from, to);
  if (angle <= maxDegrees) return normalized(to);
  if (!(maxDegrees > 0.0f)) return normalized(from);
  return slerpUnclamped(from, to, std::fmin(1.0f, maxDegrees / angle));
}

}  // namespace sky
