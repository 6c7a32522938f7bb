// The smooth-damp step: a critically damped spring that eases a value towards a target.
// Scalar and vector forms, called once per step with the step's time. There is no speed
// limit.
#pragma once

#include "engine/math/types.h"

namespace sky {

// Below this the smoothing time is raised to it (a smoothing time of 0 means "almost at
// once", never a division by zero).
inline constexpr float kMinSmoothTime = 0.0001f;

// One step of `dt` seconds from `current` towards `target`; `velocity` (units per second)
// is read and updated. When the step would pass the target, the result is the target and
// the velocity becomes 0; "passing" for the scalar form is: target above current and result
// above target, or target at or below current and result at or below target.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt);

// The same spring on a whole vector. Here the step has passed the goal when
// dot(target - current, result - target) > 0; then the result is the target and the
// velocity (0, 0, 0).
Vec3 smoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime,
                float dt);

}  // namespace sky
