// Shared assertions for math tests.
#pragma once

#include <gtest/gtest.h>

#include "engine/math/rotation.h"
#include "engine/math/types.h"

namespace sky::test {

inline void expectNear(const Vec3& actual, const Vec3& expected, float tol = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tol) << "x";
  EXPECT_NEAR(actual.y, expected.y, tol) << "y";
  EXPECT_NEAR(actual.z, expected.z, tol) << "z";
}

// Same rotation (q and -q count as equal), within `degrees`.
inline void expectSameRotation(const Quat& actual, const Quat& expected, float degrees = 1e-2f) {
  EXPECT_LE(angleBetween(actual, expected), degrees);
}

}  // namespace sky::test
