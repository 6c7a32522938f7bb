// Look rotations, turning towards a rotation, interpolation and angles.
#include "engine/math/rotation.h"

#include <gtest/gtest.h>

#include "engine/math/vector.h"
#include "expect_math.h"

namespace sky {
namespace {

using test::expectNear;
using test::expectSameRotation;

TEST(LookRotation, PointsForwardAlongTheDirectionWithUpAsCloseAsPossible) {
  const Vec3 kDirections[] = {
      {0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {3, 4, 0}, {-1, -2, 5}, {0.2f, -5, 0.1f},
  };
  for (const Vec3& dir : kDirections) {
    SCOPED_TRACE(testing::Message()
                 << "forward (" << dir.x << ", " << dir.y << ", " << dir.z << ")");
    const Quat q = lookRotation(dir);
    expectNear(q * forwardAxis(), normalized(dir));
    const Vec3 up = q * upAxis();
    EXPECT_NEAR(dot(up, normalized(dir)), 0.0f, 1e-5f);  // still a proper frame
    EXPECT_GT(up.y, 0.0f);                               // the side of world up
    EXPECT_NEAR((q * rightAxis()).y, 0.0f, 1e-5f);       // no roll: right stays level
  }
}

TEST(LookRotation, MatchesTheEulerConvention) {
  expectNear(toEuler(lookRotation(Vec3(1, 0, 0))), Vec3(0, 90, 0), 1e-3f);
  expectNear(toEuler(lookRotation(Vec3(0, -1, 1))), Vec3(45, 0, 0), 1e-3f);
  // Up = +x with forward +z: rolled so that +y points right, i.e. roll -90.
  expectNear(toEuler(lookRotation(Vec3(0, 0, 1), Vec3(1, 0, 0))), Vec3(0, 0, 270), 1e-3f);
}

TEST(LookRotation, DegenerateInputs) {
  expectSameRotation(lookRotation(Vec3(0.0f)), identityRotation(), 0.0f);
  // Straight down with world up: still looks down (nose pitched 90), no NaN.
  const Quat down = lookRotation(Vec3(0, -3, 0));
  expectNear(down * forwardAxis(), Vec3(0, -1, 0));
  expectSameRotation(down, fromEuler(90, 0, 0));
  // Zero up: looks along forward.
  expectNear(lookRotation(Vec3(1, 0, 0), Vec3(0.0f)) * forwardAxis(), Vec3(1, 0, 0));
}

TEST(FromToRotation, TurnsOneDirectionOntoAnother) {
  expectNear(fromToRotation(forwardAxis(), Vec3(0, 2, 0)) * forwardAxis(), Vec3(0, 1, 0));
  expectNear(fromToRotation(Vec3(1, 1, 0), Vec3(-1, 0, 1)) * normalized(Vec3(1, 1, 0)),
             normalized(Vec3(-1, 0, 1)));
  expectNear(fromToRotation(forwardAxis(), -forwardAxis()) * forwardAxis(), -forwardAxis());
  expectNear(fromToRotation(rightAxis(), -rightAxis()) * rightAxis(), -rightAxis());
  expectSameRotation(fromToRotation(Vec3(0.0f), upAxis()), identityRotation(), 0.0f);
}

TEST(RotateTowards, TurnsByAtMostTheStepAndNeverOvershoots) {
  const Quat from = identityRotation();
  const Quat to = fromEuler(0, 90, 0);
  const Quat step = rotateTowards(from, to, 20.0f);
  EXPECT_NEAR(angleBetween(from, step), 20.0f, 1e-3f);
  EXPECT_NEAR(angleBetween(step, to), 70.0f, 1e-3f);

  // Repeated steps arrive in ceil(90 / 20) = 5 steps and then stay exactly there.
  Quat q = from;
  for (int i = 0; i < 5; ++i) q = rotateTowards(q, to, 20.0f);
  EXPECT_EQ(angleBetween(q, to), 0.0f);
  EXPECT_EQ(angleBetween(rotateTowards(q, to, 20.0f), to), 0.0f);

  expectSameRotation(rotateTowards(from, to, 500.0f), to, 0.0f);
  expectSameRotation(rotateTowards(from, to, 0.0f), from, 0.0f);
  expectSameRotation(rotateTowards(from, to, -10.0f), from, 0.0f);
}

TEST(RotateTowards, TakesTheShorterWayRound) {
  // 350 degrees of yaw is 10 degrees the other way.
  const Quat step = rotateTowards(identityRotation(), fromEuler(0, 350, 0), 4.0f);
  expectNear(toEuler(step), Vec3(0, 356, 0), 1e-3f);
}

TEST(Slerp, InterpolatesAlongTheShortArcWithClampedFraction) {
  const Quat a = identityRotation();
  const Quat b = fromEuler(0, 90, 0);
  expectSameRotation(slerp(a, b, 0.5f), fromEuler(0, 45, 0));
  expectSameRotation(slerp(a, b, -1.0f), a, 0.0f);
  expectSameRotation(slerp(a, b, 2.0f), b);
  expectSameRotation(slerpUnclamped(a, b, 2.0f), fromEuler(0, 180, 0));
  // -b is the same rotation: the result must not take the long way.
  expectSameRotation(slerp(a, -b, 0.5f), fromEuler(0, 45, 0));
  // Nearly equal rotations take the linear path without NaN.
  const Quat c = slerp(a, fromEuler(0, 0.01f, 0), 0.5f);
  EXPECT_NEAR(angleBetween(a, c), 0.005f, 1e-3f);
}

TEST(AngleAxis, DegreesAboutAnAxisOfAnyLength) {
  expectNear(angleAxis(90, Vec3(0, 5, 0)) * forwardAxis(), rightAxis());
  expectNear(angleAxis(-50, rightAxis()) * forwardAxis(),
             angleAxis(50, -rightAxis()) * forwardAxis());
  expectSameRotation(angleAxis(30, Vec3(0.0f)), identityRotation(), 0.0f);
  EXPECT_NEAR(angleBetween(identityRotation(), angleAxis(170, Vec3(1, 2, 3))), 170.0f, 1e-3f);
  // 350 degrees one way is 10 the other.
  EXPECT_NEAR(angleBetween(identityRotation(), angleAxis(350, upAxis())), 10.0f, 1e-3f);
}

TEST(Quaternion, NormalizedAndInverse) {
  expectSameRotation(normalized(Quat(0, 0, 0, 0)), identityRotation(), 0.0f);
  const Quat q = fromEuler(10, 20, 30);
  expectNear(inverse(q) * (q * Vec3(1, 2, 3)), Vec3(1, 2, 3));
  expectNear(rotate(q, Vec3(1, 2, 3)), q * Vec3(1, 2, 3));
}

}  // namespace
}  // namespace sky
