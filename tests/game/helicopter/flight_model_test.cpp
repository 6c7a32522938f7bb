// The helicopter's formulas, against values worked out by hand.
#include "game/helicopter/flight_model.h"

#include <gtest/gtest.h>

#include <vector>

namespace sky {
namespace {

constexpr float kDt = 0.02f;

struct KeyCase {
  const char* what;
  bool holdA, holdB;
  float value, rate;
  float expected;
};

TEST(KeyAxisStep, KeysMoveTheValueAtTheirRateAndTheResultStaysInRange) {
  const std::vector<KeyCase> cases = {
      {"key A lowers", true, false, 0.5f, 1.5f, 0.5f - 0.03f},
      {"key B raises", false, true, 0.5f, 1.5f, 0.5f + 0.03f},
      {"both keys act as key A", true, true, 0.5f, 1.0f, 0.5f - 0.02f},
      {"a large value is clamped to 1", false, true, 5.0f, 1.5f, 1.0f},
      {"a large negative value is clamped to -1", true, false, -5.0f, 1.5f, -1.0f},
  };
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(keyAxisStep(c.holdA, c.holdB, c.value, 0, c.rate, 0.1f, kDt), c.expected)
        << c.what;
}

TEST(KeyAxisStep, WithoutKeysTheValueEasesTowardsZeroByAFixedFraction) {
  // From velocity 0 towards 0: c * (1 + x) * k with x = 2 / S * h.
  const float x = 2.0f / 0.1f * kDt;
  const float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  EXPECT_NEAR(keyAxisStep(false, false, 0.8f, 0, 1.5f, 0.1f, kDt), 0.8f * (1 + x) * k, 1e-6f);
  EXPECT_NEAR(keyAxisStep(false, false, -0.8f, 0, 1.5f, 0.1f, kDt), -0.8f * (1 + x) * k, 1e-6f);
  // The caller's velocity is only read: a non-zero one changes the step, never itself.
  const float y = 3.0f;
  EXPECT_NE(keyAxisStep(false, false, 0.8f, y, 1.5f, 0.1f, kDt),
            keyAxisStep(false, false, 0.8f, 0, 1.5f, 0.1f, kDt));
  // A value far outside the range still comes back within it.
  EXPECT_FLOAT_EQ(keyAxisStep(false, false, 50.0f, 0, 1.5f, 0.1f, kDt), 1.0f);
}

// One frame of the lift-factor control as the helicopter runs it.
float liftFrame(LiftInputs in, float& upDown, float upDownVelocity) {
  if (liftFactorStep(in, upDown, upDownVelocity)) upDownVelocity = checkLiftFactor(upDownVelocity);
  return upDownVelocity;
}

LiftInputs flying(float yAxis) {
  LiftInputs in;
  in.engineOn = true;
  in.yAxis = yAxis;
  in.mass = 100;
  in.gravityY = -9.81f;
  in.upDownValue = 1962;  // hover at 0.5
  in.dt = kDt;
  return in;
}

TEST(LiftFactor, HoverValueMakesTheLiftEqualTheWeight) {
  EXPECT_FLOAT_EQ(hoverLiftFactor(100, -9.81f, 1962), 0.5f);
  EXPECT_FLOAT_EQ(hoverLiftFactor(100, 9.81f, 1962), 0.5f);  // the sign of g does not matter
  EXPECT_FLOAT_EQ(hoverLiftFactor(100, -9.81f, 0), 1.0f);    // no lift configured: the most
}

TEST(LiftFactor, ClimbCommandRaisesTheFactorByATenthOfItPerFrameUpToOne) {
  float upDown = 0.5f, v = 0.5f;
  v = liftFrame(flying(0.2f), upDown, v);
  EXPECT_FLOAT_EQ(v, 0.55f);
  for (int i = 0; i < 20; ++i) v = liftFrame(flying(1.0f), upDown, v);
  EXPECT_FLOAT_EQ(v, 1.0f);
  EXPECT_FLOAT_EQ(upDown, 0.5f);  // the command is consumed elsewhere
}

TEST(LiftFactor, DescentCommandLowersTheFactorDownToTheMinimum) {
  float upDown = -0.5f, v = 0.5f;
  v = liftFrame(flying(-0.5f), upDown, v);
  EXPECT_FLOAT_EQ(v, 0.45f);
  for (int i = 0; i < 20; ++i) v = liftFrame(flying(-0.55f), upDown, v);
  EXPECT_FLOAT_EQ(v, kMinLiftFactor);
}

TEST(LiftFactor, DeadBandClearsTheCommandAndEasesTowardsHover) {
  for (float yAxis : {-0.45f, -0.4f, 0.0f, 0.19f}) {
    float upDown = -0.7f;
    const float v = liftFrame(flying(yAxis), upDown, 1.0f);
    EXPECT_FLOAT_EQ(upDown, 0.0f) << yAxis;
    EXPECT_FLOAT_EQ(v, 1.0f + (0.5f - 1.0f) * 10 * kDt) << yAxis;
  }
}

TEST(LiftFactor, OnTheGroundTheDeadBandEasesTowardsTheLeastLiftAndACommandStillClimbs) {
  LiftInputs landed = flying(0);
  landed.grounded = true;
  float upDown = 0;
  float v = liftFrame(landed, upDown, 0.5f);
  EXPECT_FLOAT_EQ(v, 0.5f + (kMinLiftFactor - 0.5f) * 10 * kDt);
  for (int i = 0; i < 300; ++i) v = liftFrame(landed, upDown, v);
  EXPECT_NEAR(v, kMinLiftFactor, 1e-5f);
  // Climbing off: the command raises the factor as in the air.
  LiftInputs climb = flying(1.0f);
  climb.grounded = true;
  upDown = 0.5f;
  EXPECT_FLOAT_EQ(liftFrame(climb, upDown, kMinLiftFactor), kMinLiftFactor + 0.05f);
  // The stick pushed before any command exists (the engine still spooling): towards hover.
  upDown = 0;
  EXPECT_FLOAT_EQ(liftFrame(climb, upDown, 0.3f), 0.3f + (0.5f - 0.3f) * 10 * kDt);
}

TEST(LiftFactor, WithoutCommandAForwardStickKeepsTheFactorAndASteepDiveFixesIt) {
  float upDown = 0;
  LiftInputs stick = flying(0);
  stick.yAxisB = 0.71f;
  EXPECT_FLOAT_EQ(liftFrame(stick, upDown, 0.9f), 0.9f);

  LiftInputs dive = flying(0);
  dive.pitch = 0.61f;
  EXPECT_FALSE(liftFactorStep(dive, upDown, stick.upDownValue));
  float v = 0.3f;
  liftFactorStep(dive, upDown, v);
  EXPECT_FLOAT_EQ(v, 0.75f);
  dive.pitch = 0.6f;  // the threshold itself is no dive
  EXPECT_NE(liftFrame(dive, upDown, 0.3f), 0.75f);
}

TEST(LiftFactor, EngineOffOnlyKeepsTheFactorInRange) {
  LiftInputs off = flying(1.0f);
  off.engineOn = false;
  float upDown = 1.0f;
  EXPECT_FLOAT_EQ(liftFrame(off, upDown, 0.0f), kMinLiftFactor);
  EXPECT_FLOAT_EQ(liftFrame(off, upDown, 0.4f), 0.4f);
  EXPECT_FLOAT_EQ(liftFrame(off, upDown, 3.0f), kMaxLiftFactor);
  EXPECT_FLOAT_EQ(upDown, 1.0f);
}

TEST(EngineSpool, UpInOneSecondDownInTwoAndAToggleReversesFromWhereItIs) {
  float e = 0;
  int frames = 0;
  while (e < 1 && frames < 1000) e = engineSpoolStep(true, e, kDt), ++frames;
  EXPECT_NEAR(frames, 50, 1);  // 0.02 does not add up to 1 exactly in floats
  EXPECT_FLOAT_EQ(e, 1.0f);
  frames = 0;
  while (e > 0 && frames < 1000) e = engineSpoolStep(false, e, kDt), ++frames;
  EXPECT_NEAR(frames, 100, 1);
  EXPECT_FLOAT_EQ(e, 0.0f);

  e = 0.3f;  // switched off while spooling up
  EXPECT_FLOAT_EQ(engineSpoolStep(false, e, kDt), 0.3f - 0.01f);
}

TEST(TailRotor, TurnsTwoAndAHalfTimesFasterWithTheStickOffCentre) {
  EXPECT_FLOAT_EQ(tailRotorFactor(0), 1.0f);
  EXPECT_FLOAT_EQ(tailRotorFactor(0.01f), 2.5f);
  EXPECT_FLOAT_EQ(tailRotorFactor(-1), 2.5f);
}

TEST(HoverBob, OneBobIs79FramesDown40Still80Up41StillThenRepeats) {
  HoverBob bob;
  std::vector<std::pair<int, int>> runs;  // (direction, frames)
  for (int frame = 0; frame < 480; ++frame) {
    const int d = bob.step();
    if (runs.empty() || runs.back().first != d) runs.push_back({d, 0});
    ++runs.back().second;
  }
  const std::vector<std::pair<int, int>> expected = {{-1, 79}, {0, 40}, {1, 80}, {0, 41},
                                                     {-1, 79}, {0, 40}, {1, 80}, {0, 41}};
  EXPECT_EQ(runs, expected);
}

TEST(Levelling, EasesByOneAndAHalfTimesTheStepAndSnapsWithinTwoHundredths) {
  float angle = 0.4f;
  EXPECT_FALSE(levelStep(angle, kDt));
  EXPECT_FLOAT_EQ(angle, 0.4f * (1 - 1.5f * kDt));
  for (float small : {0.02f, -0.02f, 0.001f}) {
    angle = small;
    EXPECT_TRUE(levelStep(angle, kDt)) << small;
    EXPECT_EQ(angle, 0.0f);
  }
  angle = -0.0201f;
  EXPECT_FALSE(levelStep(angle, kDt));
}

}  // namespace
}  // namespace sky
