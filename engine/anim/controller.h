// Animator controllers: the parameters, states and transitions an Animator runs.
// Controllers are plain data the game builds once and adds to the engine's assets under
// the name Animators give in their "controller" field; clips are procedural functions
// that write a pose for a time.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/pose.h"

namespace sky {

// A procedural clip. `evaluate` writes the pose at `time` seconds of clip time (already
// scaled by the state's playback speed); it may leave parts it does not move at rest.
struct Clip {
  std::string name;
  float length = 1.0f;  // seconds; a looping clip repeats after it
  bool loop = true;
  void (*evaluate)(float time, Pose& pose) = nullptr;
};

enum class ParamType { Float, Trigger };

struct ParamDesc {
  std::string name;
  ParamType type = ParamType::Float;
  float initial = 0.0f;
};

enum class ConditionKind { Greater, Less, Trigger };

struct Condition {
  ConditionKind kind = ConditionKind::Trigger;
  std::string param;
  float threshold = 0.0f;  // for Greater and Less
};

struct Transition {
  std::string from;  // empty: from any state
  std::string to;
  std::vector<Condition> conditions;  // all must hold
  float exitTime = -1.0f;  // when >= 0: also waits until this much of the clip has played (0..1)
  float blend = 0.1f;      // cross-fade, seconds
  bool toSelf = false;     // an any-state transition may restart its own target state
};

struct StateDesc {
  std::string name;
  std::string clip;
  float speed = 1.0f;      // playback rate
  std::string speedParam;  // when set, the rate is also multiplied by this float
};

struct AnimatorController {
  std::string name;
  Rig rig;
  std::vector<Clip> clips;
  std::vector<ParamDesc> params;
  std::vector<StateDesc> states;
  std::vector<Transition> transitions;  // tried in order, any-state ones first
  std::string entry;                    // the first state
};

}  // namespace sky
