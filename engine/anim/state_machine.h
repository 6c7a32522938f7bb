// AnimationStateMachine: runs one AnimatorController for one model (the Animator
// component, animator.h, holds one). Game components set float parameters and triggers
// during their steps; update() (once per frame, after the per-frame steps) takes at most
// one transition, advances the clips and writes the pose: a local rotation and offset per
// named part of the model.
//
// Triggers stay set until a transition that tests them is taken; that transition
// consumes every trigger it tested. Transitions do not interrupt a cross-fade. The pose is
// evaluated when it is read (once per update at most), so a machine nobody draws or poses
// spends nothing on it. With pose evaluation off the pose stays at rest; parameters,
// states and times behave exactly the same.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/controller.h"
#include "engine/anim/pose.h"

namespace sky {

class Log;

// What every machine running one controller shares: its states, transitions and
// parameters resolved to indices and checked once. Immutable once made.
class AnimationGraph {
 public:
  // `controller` must outlive the graph. Transitions naming an unknown state or
  // parameter are reported to `log` and left out.
  AnimationGraph(const AnimatorController& controller, Log& log);
  // Keeps `controller` alive as long as the graph.
  AnimationGraph(std::shared_ptr<const AnimatorController> controller, Log& log);

  const AnimatorController& controller() const { return controller_; }

 private:
  friend class AnimationStateMachine;
  struct State {
    const StateDesc* desc;
    const Clip* clip;  // nullptr: rest pose
    int speedParam;    // -1 when none
  };
  struct Cond {
    ConditionKind kind;
    int param;
    float threshold;
  };
  struct Edge {
    int from;  // -1: any state
    int to;
    std::vector<Cond> conds;
    float exitTime;
    float blend;
    bool toSelf;
  };
  int findParam(std::string_view name, ParamType type) const;
  int findState(std::string_view name) const;

  std::shared_ptr<const AnimatorController> owned_;
  const AnimatorController& controller_;
  std::vector<State> states_;
  std::vector<Edge> edges_;
  int entry_ = -1;
};

class AnimationStateMachine {
 public:
  // A machine with a graph of its own; `controller` must outlive it.
  AnimationStateMachine(const AnimatorController& controller, Log& log);
  // A machine on a shared graph (the Animators of one controller share one).
  AnimationStateMachine(std::shared_ptr<const AnimationGraph> graph, Log& log);

  // False, with one warning per name, for a parameter the controller does not have
  // (or one of the other type).
  bool setFloat(std::string_view name, float value);
  bool setTrigger(std::string_view name);
  bool resetTrigger(std::string_view name);
  float getFloat(std::string_view name) const;  // 0 when unknown
  bool isTriggerSet(std::string_view name) const;

  // Steps `dt` seconds (negative or NaN counts as 0).
  void update(float dt);

  const std::string& stateName() const;
  float stateTime() const { return stateTime_; }  // seconds since the state was entered
  // Clip time over clip length: 1 when a clip has played once (beyond 1 for loops).
  float normalizedTime() const;
  bool inTransition() const { return previous_ >= 0; }

  void setEvaluatePose(bool evaluate) { evaluatePose_ = evaluate; }
  bool evaluatesPose() const { return evaluatePose_; }
  // For describing parameters as fields: the float value, or the trigger's flag, of
  // parameter `i` in controller order.
  float* floatSlot(size_t i) { return i < params_.size() ? &params_[i].value : nullptr; }
  bool* triggerSlot(size_t i) { return i < params_.size() ? &params_[i].set : nullptr; }
  // The pose at the current state and time: one rotation and offset per rig part.
  const Pose& pose();
  const Rig& rig() const { return graph_->controller_.rig; }
  const AnimatorController& controller() const { return graph_->controller_; }
  const std::shared_ptr<const AnimationGraph>& graph() const { return graph_; }

 private:
  using Edge = AnimationGraph::Edge;
  using Cond = AnimationGraph::Cond;
  struct Param {
    float value;
    bool set;  // triggers
  };

  int findParam(std::string_view name, ParamType type) const {
    return graph_->findParam(name, type);
  }
  void warnUnknown(std::string_view name);
  bool ready(const Edge& e) const;
  void enter(const Edge& e);
  float rate(int state) const;
  void evaluate(int state, float clipTime, Pose& pose) const;

  std::shared_ptr<const AnimationGraph> graph_;
  Log& log_;
  std::vector<Param> params_;  // in controller order
  std::vector<std::string> warned_;
  int current_ = -1;
  float stateTime_ = 0.0f;
  float clipTime_ = 0.0f;
  int previous_ = -1;  // the state faded out during a cross-fade
  float previousClipTime_ = 0.0f;
  float blendTime_ = 0.0f, blendLength_ = 0.0f;
  bool evaluatePose_ = true;
  bool poseStale_ = true;  // pose_ is not yet evaluated for the current state and time
  Pose pose_, scratch_;
};

}  // namespace sky
