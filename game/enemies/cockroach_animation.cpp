// The cockroach's clips, written as functions of clip time, and its controller.
#include "game/enemies/cockroach_animation.h"

#include <cmath>
#include <glm/gtc/constants.hpp>
#include <memory>

#include "engine/core/assets.h"

namespace sky::cockroach {

namespace {

enum Part { kBody, kHead, kAntennaL, kAntennaR, kL1, kL2, kL3, kR1, kR2, kR3, kPartCount };
const Part kLeft[] = {kL1, kL2, kL3};
const Part kRight[] = {kR1, kR2, kR3};

constexpr float kPi = glm::pi<float>();
const glm::vec3 kX{1, 0, 0}, kY{0, 1, 0}, kZ{0, 0, 1};

glm::quat turn(float degrees, const glm::vec3& axis) {
  return glm::angleAxis(glm::radians(degrees), axis);
}
float smooth(float x) {
  x = std::fmin(std::fmax(x, 0.0f), 1.0f);
  return x * x * (3 - 2 * x);
}

// Breathing and feelers; length 2 s.
void idle(float t, Pose& p) {
  const float w = std::sin(kPi * t);
  p.parts[kAntennaL].rotation = turn(8.0f * w, kX);
  p.parts[kAntennaR].rotation = turn(-8.0f * w, kX);
  p.parts[kBody].offset.y = 0.01f * w;
}

// One stride in 1 s of clip time, in the insects' alternating tripod gait: L1, R2 and
// L3 swing together, the others opposite. A leg swinging forward is lifted.
void walk(float t, Pose& p) {
  const float phase = 2.0f * kPi * t;
  for (int i = 0; i < 3; ++i) {
    const float a = phase + ((i % 2) ? kPi : 0.0f);  // left legs
    const float b = a + kPi;                         // the right leg of the same pair
    const float liftA = 15.0f * std::fmax(0.0f, std::cos(a));
    const float liftB = 15.0f * std::fmax(0.0f, std::cos(b));
    p.parts[kLeft[i]].rotation = turn(kSwingDegrees * std::sin(a), kY) * turn(-liftA, kZ);
    p.parts[kRight[i]].rotation = turn(-kSwingDegrees * std::sin(b), kY) * turn(liftB, kZ);
  }
  p.parts[kBody].offset.y = 0.02f * std::fabs(std::sin(2.0f * phase));
  p.parts[kAntennaL].rotation = turn(5.0f * std::sin(phase), kY);
  p.parts[kAntennaR].rotation = turn(-5.0f * std::sin(phase), kY);
}

// A lunge forward and back, head down, front legs raised.
void attack(float t, Pose& p) {
  const float s = std::sin(kPi * std::fmin(t / kAttackSeconds, 1.0f));
  p.parts[kBody].offset.z = 0.5f * s;
  p.parts[kHead].rotation = turn(20.0f * s, kX);
  p.parts[kL1].rotation = turn(-30.0f * s, kX);
  p.parts[kR1].rotation = turn(-30.0f * s, kX);
}

// Rolls over onto its back with a little hop, legs curled up. The body's pivot sits as
// high as its back is thick, so on its back it lies on the ground.
void die(float t, Pose& p) {
  const float s = smooth(t / kDieSeconds);
  p.parts[kBody].rotation = turn(180.0f * s, kZ);
  p.parts[kBody].offset.y = 0.3f * std::sin(kPi * s);
  for (Part leg : kLeft) p.parts[leg].rotation = turn(50.0f * s, kZ);
  for (Part leg : kRight) p.parts[leg].rotation = turn(-50.0f * s, kZ);
  p.parts[kAntennaL].rotation = turn(-30.0f * s, kX);
  p.parts[kAntennaR].rotation = turn(-30.0f * s, kX);
}

AnimatorController build() {
  AnimatorController c;
  c.name = "cockroach";
  c.rig.parts = {"body",
                 "head",
                 "antenna_left",
                 "antenna_right",
                 "leg_front_left",
                 "leg_middle_left",
                 "leg_hind_left",
                 "leg_front_right",
                 "leg_middle_right",
                 "leg_hind_right"};
  c.clips = {{"idle", 2.0f, true, idle},
             {"walk", 1.0f, true, walk},
             {"attack", kAttackSeconds, false, attack},
             {"die", kDieSeconds, false, die}};
  c.params = {{"speed", ParamType::Float, 0.0f},
              {"attack", ParamType::Trigger, 0.0f},
              {"die", ParamType::Trigger, 0.0f}};
  c.states = {{"Idle", "idle", 1.0f, ""},
              {"Walk", "walk", 1.0f / kStride, "speed"},
              {"Attack", "attack", 1.0f, ""},
              {"Die", "die", 1.0f, ""}};
  using K = ConditionKind;
  c.transitions = {
      {"", "Die", {{K::Trigger, "die", 0.0f}}, -1.0f, 0.1f, false},
      {"Idle", "Attack", {{K::Trigger, "attack", 0.0f}}, -1.0f, 0.05f, false},
      {"Walk", "Attack", {{K::Trigger, "attack", 0.0f}}, -1.0f, 0.05f, false},
      {"Idle", "Walk", {{K::Greater, "speed", 0.1f}}, -1.0f, 0.15f, false},
      {"Walk", "Idle", {{K::Less, "speed", 0.1f}}, -1.0f, 0.15f, false},
      {"Attack", "Idle", {}, 1.0f, 0.1f, false},
  };
  c.entry = "Idle";
  static_assert(kPartCount == 10);
  return c;
}

}  // namespace

const AnimatorController& controller() {
  static const AnimatorController c = build();
  return c;
}

void addController(Assets& assets) {
  assets.add("cockroach", std::make_shared<AnimatorController>(controller()));
}

}  // namespace sky::cockroach
