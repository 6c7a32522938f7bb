// Euler convention: roll about z, then pitch about x, then yaw about y (fixed axes), and the
// way back with each angle in [0, 360).
#include <gtest/gtest.h>

#include "engine/math/rotation.h"
#include "expect_math.h"

namespace sky {
namespace {

using test::expectNear;
using test::expectSameRotation;

struct EulerCase {
  Vec3 degrees;  // (pitch, yaw, roll)
  Vec3 forward;  // where +z ends up
  Vec3 up;       // where +y ends up
};

// Worked by hand with Rx(p)(0,1,0) = (0, cos p, sin p), Rx(p)(0,0,1) = (0, -sin p, cos p),
// Ry(y)(x,y,z) = (cos y x + sin y z, y, -sin y x + cos y z), Rz(r)(0,1,0) = (-sin r, cos r, 0).
const EulerCase kEulerCases[] = {
    {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    {{90, 0, 0}, {0, -1, 0}, {0, 0, 1}},  // positive pitch: nose down
    {{0, 90, 0}, {1, 0, 0}, {0, 1, 0}},   // positive yaw: nose right
    {{0, 0, 90}, {0, 0, 1}, {-1, 0, 0}},  // positive roll: right side up, left side down
    {{30, 0, 0}, {0, -0.5f, 0.8660254f}, {0, 0.8660254f, 0.5f}},
    {{0, 45, 0}, {0.7071068f, 0, 0.7071068f}, {0, 1, 0}},
    // Pitch before yaw: the lowered nose stays down, the up axis is swung to +x.
    {{90, 90, 0}, {0, -1, 0}, {1, 0, 0}},
    // Roll before yaw: up goes to -x, then yaw swings it to +z.
    {{0, 90, 90}, {1, 0, 0}, {0, 0, 1}},
    // Roll before pitch: up goes to -x, which pitch leaves alone.
    {{90, 0, 90}, {0, -1, 0}, {-1, 0, 0}},
    // All three: forward = Ry(90) (0, -0.5, 0.866); up = Ry(90) Rx(30) (-1, 0, 0).
    {{30, 90, 90}, {0.8660254f, -0.5f, 0}, {0, 0, 1}},
    {{-30, 0, 0}, {0, 0.5f, 0.8660254f}, {0, 0.8660254f, -0.5f}},  // negative pitch: nose up
};

TEST(Euler, FromEulerAppliesRollThenPitchThenYaw) {
  for (const EulerCase& c : kEulerCases) {
    SCOPED_TRACE(testing::Message()
                 << "euler (" << c.degrees.x << ", " << c.degrees.y << ", " << c.degrees.z << ")");
    const Quat q = fromEuler(c.degrees);
    expectNear(q * forwardAxis(), c.forward);
    expectNear(q * upAxis(), c.up);
  }
}

TEST(Euler, ToEulerReturnsTheSameAnglesWrappedInto0To360) {
  const Vec3 kAngles[] = {
      {0, 0, 0},      {10, 20, 30},    {350, 200, 100}, {80, 300, 5},
      {280, 45, 359}, {89.9f, 10, 20}, {271, 181, 1},   {45, 359.5f, 180},
  };
  for (const Vec3& e : kAngles) {
    SCOPED_TRACE(testing::Message() << "euler (" << e.x << ", " << e.y << ", " << e.z << ")");
    expectNear(toEuler(fromEuler(e)), e, 2e-2f);
  }
  // Negative input comes back in [0, 360).
  expectNear(toEuler(fromEuler(-30, -90, -10)), Vec3(330, 270, 350), 1e-3f);
}

TEST(Euler, PitchBeyond90IsReportedAsTheEquivalentAngles) {
  // Rx(100) = Ry(180) Rx(80) Rz(180): the nose tipped past straight down.
  const Vec3 e = toEuler(fromEuler(100, 0, 0));
  expectNear(e, Vec3(80, 180, 180), 1e-3f);
  expectSameRotation(fromEuler(e), fromEuler(100, 0, 0));
}

TEST(Euler, StraightDownFoldsRollIntoYaw) {
  // At pitch 90 only yaw - roll matters: (90, 30, 20) is the rotation (90, 10, 0).
  const Vec3 e = toEuler(fromEuler(90, 30, 20));
  EXPECT_NEAR(e.x, 90.0f, 1e-2f);
  EXPECT_NEAR(e.z, 0.0f, 1e-6f);
  EXPECT_NEAR(e.y, 10.0f, 1e-2f);
  expectSameRotation(fromEuler(e), fromEuler(90, 30, 20));
  expectSameRotation(fromEuler(toEuler(fromEuler(-90, 30, 20))), fromEuler(-90, 30, 20));
}

TEST(Euler, TinyNegativeAnglesNeverRoundUpTo360) {
  const Vec3 e = toEuler(fromEuler(-1e-6f, -1e-6f, -1e-6f));
  for (int i = 0; i < 3; ++i) {
    EXPECT_GE(e[i], 0.0f);
    EXPECT_LT(e[i], 360.0f);
  }
}

TEST(Euler, YawRepeatsEveryFullTurn) {
  expectSameRotation(fromEuler(10, 20 + 360 * 3, 5), fromEuler(10, 20, 5));
}

}  // namespace
}  // namespace sky
