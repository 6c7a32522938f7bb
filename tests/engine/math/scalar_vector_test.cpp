// Scalar and vector helpers: clamped lerps, angles, and zero-safe vector operations.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/math/scalar.h"
#include "engine/math/vector.h"
#include "expect_math.h"

namespace sky {
namespace {

using test::expectNear;

// Checks the scalar and vector helpers call by call against results worked by hand; the tests
// share no state. Results that must come out exactly are compared with EXPECT_EQ or a zero
// tolerance, rounded ones with EXPECT_FLOAT_EQ or a small tolerance. Much of the weight lies on
// inputs where the bare formula would divide by zero, yield NaN or leave its range.
TEST(Lerp, FractionIsClampedToZeroOne) {
  struct Case {
    float t, expected;
  };
  const float kNaN = std::numeric_limits<float>::quiet_NaN();
  const float kInf = std::numeric_limits<float>::infinity();
  // From 2 to 10 the span is 8, so t 0.25 gives 2 + 8 * 0.25 = 4. NaN has to land on the start and
  // infinity on the end.
  const Case kCases[] = {{-1, 2}, {0, 2}, {0.25f, 4}, {1, 10}, {3, 10}, {kNaN, 2}, {kInf, 10}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.t);
    EXPECT_FLOAT_EQ(lerp(2.0f, 10.0f, c.t), c.expected);
    // Each component spans 8 too, starting at 2, 0 and -2, so the vector is the scalar result less
    // 0, 2 and 4.
    expectNear(lerp(Vec3(2, 0, -2), Vec3(10, 8, 6), c.t),
               Vec3(c.expected, c.expected - 2, c.expected - 4));
  }
  // No clamp here: 2 + 8 * 1.5 = 14 lies past the end.
  EXPECT_FLOAT_EQ(lerpUnclamped(2.0f, 10.0f, 1.5f), 14.0f);
  expectNear(lerpUnclamped(Vec3(0.0f), Vec3(1, 2, 3), -1.0f), Vec3(-1, -2, -3));
}

TEST(Scalar, ClampInverseLerpAndMoveTowards) {
  EXPECT_EQ(clamp(-0.7f, -0.55f, 1.0f), -0.55f);
  EXPECT_EQ(clamp(1.2f, -1.2f, 1.2f), 1.2f);
  // NaN compares false with both bounds, so bare comparisons could let it through; the lower bound
  // is the agreed answer.
  EXPECT_EQ(clamp(std::numeric_limits<float>::quiet_NaN(), -1.0f, 1.0f), -1.0f);
  EXPECT_EQ(clamp(7, 0, 5), 5);
  EXPECT_EQ(clamp01(0.3f), 0.3f);

  EXPECT_FLOAT_EQ(inverseLerp(2, 10, 4), 0.25f);
  // A reversed range still works: (4 - 10) / (2 - 10) = 0.75.
  EXPECT_FLOAT_EQ(inverseLerp(10, 2, 4), 0.75f);
  EXPECT_EQ(inverseLerp(2, 10, 20), 1.0f);
  // An empty range would be 0 / 0; it counts as 0.
  EXPECT_EQ(inverseLerp(3, 3, 3), 0.0f);

  EXPECT_EQ(moveTowards(0.0f, 1.0f, 0.3f), 0.3f);
  EXPECT_EQ(moveTowards(0.0f, 0.2f, 0.3f), 0.2f);  // never past the target
  EXPECT_EQ(moveTowards(0.0f, -1.0f, 0.3f), -0.3f);
  // The way is 5 long, so a step of 2.5 covers half of it.
  expectNear(moveTowards(Vec3(0.0f), Vec3(3, 4, 0), 2.5f), Vec3(1.5f, 2, 0));
  expectNear(moveTowards(Vec3(0.0f), Vec3(3, 4, 0), 9.0f), Vec3(3, 4, 0));
}

TEST(Scalar, AnglesWrapAndSignOfZeroIsPlus) {
  struct Case {
    float current, target, delta;
  };
  // The shortest signed turn: 350 to 10 is +20, not -340, and an exact half turn comes out as
  // +180.
  const Case kDeltas[] = {{350, 10, 20}, {10, 350, -20}, {0, 180, 180},
                          {0, 540, 180}, {-720, 30, 30}, {90, 90, 0}};
  for (const Case& c : kDeltas) EXPECT_FLOAT_EQ(deltaAngle(c.current, c.target), c.delta);

  EXPECT_FLOAT_EQ(repeat(-30, 360), 330);
  EXPECT_FLOAT_EQ(repeat(725, 360), 5);
  EXPECT_EQ(repeat(360, 360), 0);
  EXPECT_EQ(repeat(5, 0), 0);
  // In float, 360 - 1e-6 rounds to 360 itself, so a plain wrap would return the length, which must
  // stay excluded.
  EXPECT_LT(repeat(-1e-6f, 360), 360);

  EXPECT_EQ(sign(0.0f), 1.0f);
  EXPECT_EQ(sign(-0.0f), 1.0f);
  EXPECT_EQ(sign(-2.0f), -1.0f);
  // The sum rounds to the next float above 1, so an exact comparison would fail.
  EXPECT_TRUE(approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_FALSE(approximately(1.0f, 1.001f));
}

TEST(Vector, ZeroVectorsStaySafe) {
  expectNear(normalized(Vec3(0.0f)), Vec3(0.0f), 0.0f);
  // Too short to have a usable direction: treated as zero, not scaled up to (0, 0, 1).
  expectNear(normalized(Vec3(0, 0, 1e-7f)), Vec3(0.0f), 0.0f);
  expectNear(normalized(Vec3(0, 3, 4)), Vec3(0, 0.6f, 0.8f));
  EXPECT_EQ(angleBetween(Vec3(0.0f), Vec3(1, 0, 0)), 0.0f);
  // A zero normal names no plane, so nothing is taken away.
  expectNear(projectOnPlane(Vec3(1, 2, 3), Vec3(0.0f)), Vec3(1, 2, 3), 0.0f);
}

TEST(Vector, MagnitudeDistanceAndClamp) {
  EXPECT_FLOAT_EQ(magnitude(Vec3(2, 3, 6)), 7);
  EXPECT_FLOAT_EQ(magnitude(Vec2(3, 4)), 5);
  EXPECT_FLOAT_EQ(distance(Vec3(1, 1, 1), Vec3(3, 4, 7)), 7);
  // A stick dragged 250 px right with a range of 100 stops at 100.
  expectNear(clampMagnitude(Vec3(250, 0, 0), 100), Vec3(100, 0, 0));
  expectNear(clampMagnitude(Vec3(30, 40, 0), 100), Vec3(30, 40, 0), 0.0f);
  // A negative limit acts as 0.
  expectNear(clampMagnitude(Vec3(30, 40, 0), -1), Vec3(0.0f), 0.0f);
  const Vec2 c = clampMagnitude(Vec2(60, 80), 50);
  EXPECT_FLOAT_EQ(c.x, 30);
  EXPECT_FLOAT_EQ(c.y, 40);
}

TEST(Vector, DotCrossProjectAndAngle) {
  EXPECT_FLOAT_EQ(dot(Vec3(1, 2, 3), Vec3(4, -5, 6)), 12);
  // Right x up = forward in the engine's frame.
  expectNear(cross(rightAxis(), upAxis()), forwardAxis(), 0.0f);
  // The length of the second vector cancels out: 4 * 10 / 100 * 10 = 4.
  expectNear(project(Vec3(2, 3, 4), Vec3(0, 0, 10)), Vec3(0, 0, 4));
  expectNear(projectOnPlane(Vec3(2, 3, 4), Vec3(0, 5, 0)), Vec3(2, 0, 4));
  EXPECT_NEAR(angleBetween(Vec3(1, 0, 0), Vec3(0, 7, 0)), 90.0f, 1e-4f);
  EXPECT_NEAR(angleBetween(Vec3(1, 0, 0), Vec3(-2, 0, 0)), 180.0f, 1e-4f);
  EXPECT_NEAR(angleBetween(Vec3(1, 1, 0), Vec3(1, 0, 0)), 45.0f, 1e-4f);
}

}  // namespace
}  // namespace sky
