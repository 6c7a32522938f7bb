/*
 * Steps the cockroach's animation state machine directly, with no engine or scene, and checks its
 * states, triggers and part poses. The fixture owns one machine and the log it reports to; tests
 * set parameters, advance the machine in fixed steps, then read the state name or the pose.
 * Parameters act in a following update, so the order is set, update, check. Tests that compare
 * machines or need another controller build their own.
 */
#include "game/enemies/cockroach_animation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/state_machine.h"
#include "engine/core/log.h"

namespace sky {
namespace {

constexpr float kDt = 0.02f;

class CockroachAnimator : public ::testing::Test {
 protected:
  // Steps `seconds`; returns how many times the state changed to `watch`.
  int run(float seconds, const char* watch = "") {
    int entries = 0;
    // Rounded, because a float quotient such as 0.06 / 0.02 may land just under 3 and truncation
    // would then lose a step.
    for (int i = 0; i < static_cast<int>(std::lround(seconds / kDt)); ++i) {
      const std::string before = anim.stateName();
      anim.update(kDt);
      // Entries are found by comparing names across one update, so a state that restarted itself
      // would not be counted.
      if (anim.stateName() != before && anim.stateName() == watch) ++entries;
    }
    return entries;
  }
  const PartPose& part(const char* name) { return anim.pose().parts[anim.rig().find(name)]; }

  // Declared before anim, whose constructor takes it: members are built in this order and
  // destroyed in reverse.
  Log log;
  AnimationStateMachine anim{cockroach::controller(), log};
};

TEST_F(CockroachAnimator, StartsIdleAtRest) {
  EXPECT_EQ(anim.stateName(), "Idle");
  EXPECT_EQ(anim.rig().parts.size(), 10u);
  // Transitions that cannot work are reported when the machine is built, so an empty log means the
  // controller had none.
  EXPECT_TRUE(log.messages().empty());
}

TEST_F(CockroachAnimator, TriggerFiresOnceAndIsConsumed) {
  anim.setTrigger("attack");
  anim.setTrigger("attack");  // set twice before an update: still one lunge
  anim.update(kDt);
  EXPECT_EQ(anim.stateName(), "Attack");
  EXPECT_FALSE(anim.isTriggerSet("attack"));
  // The entry into Attack happened in the update above, so anything counted here would be a second
  // lunge.
  EXPECT_EQ(run(2.0f, "Attack"), 0);
  EXPECT_EQ(anim.stateName(), "Idle");
}

TEST_F(CockroachAnimator, TriggerSetMidLungeWaitsForTheNextOne) {
  anim.setTrigger("attack");
  anim.update(kDt);
  anim.setTrigger("attack");  // no transition out of Attack takes it: it stays set
  EXPECT_EQ(run(0.2f, "Attack"), 0);
  EXPECT_TRUE(anim.isTriggerSet("attack"));
  // The held trigger is taken once the first lunge has ended, which gives exactly one new entry.
  EXPECT_EQ(run(1.0f, "Attack"), 1);
  EXPECT_FALSE(anim.isTriggerSet("attack"));
}

TEST_F(CockroachAnimator, LungeGoesForwardAndBack) {
  anim.setTrigger("attack");
  anim.update(kDt);
  run(0.1f);  // past the short cross-fade
  // 0.02 s went into the first update and 0.1 s into the run above; taking off 0.12 s stops at the
  // middle of the lunge, where the body is far forward.
  run(cockroach::kAttackSeconds / 2 - 0.12f);
  EXPECT_GT(part("body").offset.z, 0.4f);
  run(1.0f);
  EXPECT_NEAR(part("body").offset.z, 0.0f, 1e-4f);
}

TEST_F(CockroachAnimator, DieIsTerminal) {
  anim.setFloat("speed", 5.0f);
  run(0.5f);
  ASSERT_EQ(anim.stateName(), "Walk");
  anim.setTrigger("die");
  anim.update(kDt);
  EXPECT_EQ(anim.stateName(), "Die");
  // Nothing leads out of Die, and a second "die" does not restart the fall.
  anim.setFloat("speed", 0.0f);
  anim.setTrigger("attack");
  anim.setTrigger("die");
  for (int i = 0; i < 250; ++i) {
    anim.update(kDt);
    ASSERT_EQ(anim.stateName(), "Die") << "frame " << i;
  }
  // 250 steps of 0.02 s make 5 s. A restart of Die would keep the name and pass the loop's check,
  // but it would set this time back.
  EXPECT_GT(anim.stateTime(), 4.9f);  // never entered again
  // On its back: the body's up axis points down.
  const glm::vec3 up = part("body").rotation * glm::vec3(0, 1, 0);
  EXPECT_LT(up.y, -0.99f);
}

TEST_F(CockroachAnimator, SpeedThresholdsSwitchIdleAndWalk) {
  struct Case {
    float speed;
    const char* state;
  };
  // The order matters, since all cases run on one machine. At exactly 0.1 it stays in whichever
  // state it was in: Idle on the way up, Walk on the way down. Walk needs more than 0.1, Idle
  // less.
  const Case cases[] = {{0.1f, "Idle"}, {0.11f, "Walk"}, {10.0f, "Walk"},
                        {0.1f, "Walk"}, {0.09f, "Idle"}, {-1.0f, "Idle"}};
  for (const Case& c : cases) {
    anim.setFloat("speed", c.speed);
    // Long enough for the cross-fade to end; a change asked for during a fade would have to wait.
    run(0.5f);
    EXPECT_EQ(anim.stateName(), c.state) << "speed " << c.speed;
  }
}

// Swings of the front left leg (forward/back sign changes) over `seconds` at `speed`.
int legSwings(float speed, float seconds) {
  Log log;
  AnimationStateMachine a(cockroach::controller(), log);
  a.setFloat("speed", speed);
  for (int i = 0; i < 25; ++i) a.update(kDt);  // into Walk, past the cross-fade
  const int leg = a.rig().find("leg_front_left");
  int changes = 0;
  float last = 0.0f;
  for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) {
    a.update(kDt);
    // The z part of the turned vector is positive on one side of the swing and negative on the
    // other.
    const float forward = (a.pose().parts[leg].rotation * glm::vec3(-1, 0, 0)).z;
    if (forward * last < 0.0f) ++changes;
    // Zeros are skipped so that a swing passing exactly through the middle still counts: for 0.2,
    // 0, -0.1 the last step compares -0.1 with 0.2, not with 0.
    if (forward != 0.0f) last = forward;
  }
  return changes;
}

TEST(CockroachLegs, SpeedDrivesSwingFrequency) {
  // Two swing reversals per stride; a stride is kStride units walked.
  const float seconds = 6.0f;
  for (float speed : {1.0f, 2.0f, 4.0f}) {
    const float expected = 2.0f * speed * seconds / cockroach::kStride;
    // At speed 2 this expects 24 / kStride reversals. One more or less is allowed, because the
    // window opens at an arbitrary point of the stride.
    EXPECT_NEAR(legSwings(speed, seconds), expected, 1.0f) << "speed " << speed;
  }
}

TEST(CockroachLegs, HeadlessRunKeepsStatesWithoutPosing) {
  Log log;
  AnimationStateMachine drawn(cockroach::controller(), log), headless(cockroach::controller(), log);
  headless.setEvaluatePose(false);
  const struct {
    int frame;
    const char* trigger;
    float speed;
  } script[] = {{5, "", 3.0f}, {40, "attack", 3.0f}, {80, "", 0.0f}, {120, "die", 0.0f}};
  for (int f = 0, k = 0; f < 200; ++f) {
    // k moves through the script in frame order; the bound keeps it from reading past the fourth
    // entry.
    if (k < 4 && script[k].frame == f) {
      for (AnimationStateMachine* a : {&drawn, &headless}) {
        a->setFloat("speed", script[k].speed);
        if (*script[k].trigger) a->setTrigger(script[k].trigger);
      }
      ++k;
    }
    drawn.update(kDt);
    headless.update(kDt);
    ASSERT_EQ(drawn.stateName(), headless.stateName()) << "frame " << f;
    ASSERT_FLOAT_EQ(drawn.stateTime(), headless.stateTime()) << "frame " << f;
  }
  EXPECT_EQ(headless.stateName(), "Die");
  // glm takes w first, so this is the identity: the body was never turned over although the state
  // is Die.
  for (const PartPose& p : headless.pose().parts) EXPECT_EQ(p.rotation, glm::quat(1, 0, 0, 0));
}

TEST_F(CockroachAnimator, UnknownParameterIsRefusedWithOneWarning) {
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(anim.setFloat("sped", 1.0f));
  EXPECT_FALSE(anim.setTrigger("speed"));  // a float, not a trigger
  // One message for the ten "sped" calls together and one for "speed" used as a trigger.
  EXPECT_EQ(log.messages().size(), 2u);
  EXPECT_TRUE(log.contains("no parameter \"sped\""));
  EXPECT_EQ(anim.getFloat("speed"), 0.0f);
}

TEST(AnimatorController, BrokenTransitionsAreLeftOutAndReported) {
  AnimatorController c;
  c.name = "test";
  c.params = {{"go", ParamType::Trigger, 0.0f}};
  c.states = {{"A", "", 1.0f, ""}, {"B", "", 1.0f, ""}};
  // The first three are each broken in one way: a missing target, a comparison on a trigger, and
  // neither a condition nor an exit time. Only the fourth can be used.
  c.transitions = {{"A", "Nowhere", {{ConditionKind::Trigger, "go", 0}}, -1, 0, false},
                   {"A", "B", {{ConditionKind::Greater, "go", 0}}, -1, 0, false},
                   {"A", "B", {}, -1, 0, false},
                   {"A", "B", {{ConditionKind::Trigger, "go", 0}}, -1, 0, false}};
  c.entry = "A";
  Log log;
  AnimationStateMachine a(c, log);
  EXPECT_TRUE(log.contains("A -> Nowhere: unknown state"));
  EXPECT_TRUE(log.contains("no parameter \"go\" of that type"));
  EXPECT_TRUE(log.contains("no condition and no exit time"));
  a.update(kDt);
  // Staying in A without the trigger shows that the transition with no condition was dropped and
  // does not fire by itself.
  EXPECT_EQ(a.stateName(), "A");
  a.setTrigger("go");
  a.update(kDt);
  EXPECT_EQ(a.stateName(), "B");
}

TEST_F(CockroachAnimator, NoTransitionInterruptsACrossFade) {
  anim.setTrigger("attack");
  anim.update(kDt);  // into Attack with a 0.05 s fade
  anim.setTrigger("die");
  anim.update(kDt);
  EXPECT_TRUE(anim.inTransition());
  EXPECT_EQ(anim.stateName(), "Attack");
  // Three more steps bring the time since the lunge began to 0.08 s, past the 0.05 s fade, and the
  // waiting "die" is taken.
  run(0.06f);
  EXPECT_EQ(anim.stateName(), "Die");
}

}  // namespace
}  // namespace sky
