/*
 * Turns a controller's named states, clips and parameters into index tables, then steps one
 * machine through them. The graph constructor resolves each name once and drops broken
 * transitions, so the per-frame code indexes without checking. Setters only store parameter
 * values; update() advances the clip times first, then tests transitions against those values and
 * marks the pose stale. pose() does the clip evaluation and cross-fade later, on the first read
 * after an update. Parameter indices are shared: a graph index addresses the same entry in each
 * machine's own params_.
 */
#include "engine/anim/state_machine.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace sky {

namespace {
const std::string kNoState;
}

AnimationGraph::AnimationGraph(std::shared_ptr<const AnimatorController> controller, Log& log)
    : AnimationGraph(*controller, log) {
  // Moving the pointer leaves the controller object where it is, so controller_ and the pointers
  // in states_ stay valid.
  owned_ = std::move(controller);
}

AnimationGraph::AnimationGraph(const AnimatorController& c, Log& log) : controller_(c) {
  for (const StateDesc& s : c.states) {
    const Clip* clip = nullptr;
    // No early exit: with duplicate clip names the last one wins, whereas findParam and findState
    // return the first match.
    for (const Clip& k : c.clips)
      if (k.name == s.clip) clip = &k;
    if (!clip && !s.clip.empty())
      log.error("animator \"" + c.name + "\": state \"" + s.name + "\": unknown clip \"" + s.clip +
                "\"");
    const int speed = s.speedParam.empty() ? -1 : findParam(s.speedParam, ParamType::Float);
    if (!s.speedParam.empty() && speed < 0)
      log.error("animator \"" + c.name + "\": state \"" + s.name +
                "\": unknown speed parameter \"" + s.speedParam + "\"");
    // Pushed even when the clip is unknown, so indices match c.states. The entry points into the
    // controller's vectors, which must not be resized afterwards.
    states_.push_back({&s, clip, speed});
  }
  for (const Transition& t : c.transitions) {
    const std::string where = "animator \"" + c.name + "\": transition " +
                              (t.from.empty() ? "any" : t.from) + " -> " + t.to + ": ";
    // Needs states_ complete, because findState searches it. A from of -1 can mean "any" or "not
    // found"; the check below tells them apart by the empty name.
    Edge e{t.from.empty() ? -1 : findState(t.from),
           findState(t.to),
           {},
           t.exitTime,
           std::max(0.0f, t.blend),
           t.toSelf};
    std::string problem;
    if (e.to < 0 || (!t.from.empty() && e.from < 0)) problem = "unknown state";
    if (t.conditions.empty() && t.exitTime < 0.0f) problem = "no condition and no exit time";
    for (const Condition& k : t.conditions) {
      const ParamType type =
          k.kind == ConditionKind::Trigger ? ParamType::Trigger : ParamType::Float;
      const int p = findParam(k.param, type);
      if (p < 0) problem = "no parameter \"" + k.param + "\" of that type";
      // An index of -1 may be stored here, but the whole edge is then dropped, so ready() and
      // enter() can index params_ directly.
      e.conds.push_back({k.kind, p, k.threshold});
    }
    if (!problem.empty()) {
      log.error(where + problem + "; left out");
      continue;
    }
    edges_.push_back(std::move(e));
  }
  entry_ = findState(c.entry);
  // A missing or unknown entry falls back to the first state; -1 remains only when there are no
  // states, and update() then does nothing.
  if (entry_ < 0 && !states_.empty()) entry_ = 0;
}

int AnimationGraph::findParam(std::string_view name, ParamType type) const {
  const auto& params = controller_.params;
  for (size_t i = 0; i < params.size(); ++i)
    if (params[i].name == name && params[i].type == type) return static_cast<int>(i);
  return -1;
}

int AnimationGraph::findState(std::string_view name) const {
  for (size_t i = 0; i < states_.size(); ++i)
    if (states_[i].desc->name == name) return static_cast<int>(i);
  return -1;
}

AnimationStateMachine::AnimationStateMachine(const AnimatorController& c, Log& log)
    : AnimationStateMachine(std::make_shared<const AnimationGraph>(c, log), log) {}

AnimationStateMachine::AnimationStateMachine(std::shared_ptr<const AnimationGraph> graph, Log& log)
    : graph_(std::move(graph)), log_(log) {
  const auto& params = graph_->controller_.params;
  params_.reserve(params.size());
  for (const ParamDesc& p : params) params_.push_back({p.initial, false});
  current_ = graph_->entry_;
}

void AnimationStateMachine::warnUnknown(std::string_view name) {
  for (const std::string& w : warned_)
    if (w == name) return;
  warned_.emplace_back(name);
  log_.warning("animator \"" + controller().name + "\": no parameter \"" + std::string(name) +
               "\" of that type");
}

bool AnimationStateMachine::setFloat(std::string_view name, float value) {
  const int p = findParam(name, ParamType::Float);
  if (p < 0) {
    warnUnknown(name);
    return false;
  }
  // A NaN or infinity is stored as 0, and the call still returns true.
  params_[p].value = std::isfinite(value) ? value : 0.0f;
  return true;
}

bool AnimationStateMachine::setTrigger(std::string_view name) {
  const int p = findParam(name, ParamType::Trigger);
  if (p < 0) {
    warnUnknown(name);
    return false;
  }
  params_[p].set = true;
  return true;
}

bool AnimationStateMachine::resetTrigger(std::string_view name) {
  const int p = findParam(name, ParamType::Trigger);
  if (p < 0) {
    warnUnknown(name);
    return false;
  }
  params_[p].set = false;
  return true;
}

float AnimationStateMachine::getFloat(std::string_view name) const {
  const int p = findParam(name, ParamType::Float);
  return p < 0 ? 0.0f : params_[p].value;
}

bool AnimationStateMachine::isTriggerSet(std::string_view name) const {
  const int p = findParam(name, ParamType::Trigger);
  return p >= 0 && params_[p].set;
}

const std::string& AnimationStateMachine::stateName() const {
  return current_ >= 0 ? graph_->states_[current_].desc->name : kNoState;
}

float AnimationStateMachine::normalizedTime() const {
  if (current_ < 0) return 0.0f;
  const Clip* clip = graph_->states_[current_].clip;
  // Without a clip of positive length this stays 0, so a transition with an exit time above 0
  // cannot leave such a state.
  return clip && clip->length > 0.0f ? clipTime_ / clip->length : 0.0f;
}

float AnimationStateMachine::rate(int state) const {
  const AnimationGraph::State& s = graph_->states_[state];
  float r = s.desc->speed;
  if (s.speedParam >= 0) r *= params_[s.speedParam].value;
  // Speed 1.5 with a parameter of 2 gives 3; a negative product gives 0, so clips stop instead of
  // running backwards.
  return std::isfinite(r) ? std::max(0.0f, r) : 0.0f;
}

bool AnimationStateMachine::ready(const Edge& e) const {
  if (e.from >= 0 && e.from != current_) return false;
  // Without toSelf, an any-state edge whose condition keeps holding would restart its target again
  // and again.
  if (e.from < 0 && e.to == current_ && !e.toSelf) return false;
  if (e.exitTime >= 0.0f && normalizedTime() < e.exitTime) return false;
  for (const Cond& c : e.conds) {
    const Param& p = params_[c.param];
    const bool holds = c.kind == ConditionKind::Trigger   ? p.set
                       : c.kind == ConditionKind::Greater ? p.value > c.threshold
                                                          : p.value < c.threshold;
    if (!holds) return false;
  }
  return true;
}

void AnimationStateMachine::enter(const Edge& e) {
  for (const Cond& c : e.conds)
    if (c.kind == ConditionKind::Trigger) params_[c.param].set = false;
  // The outgoing state and its clip time must be saved before current_ and clipTime_ are
  // overwritten. A blend of 0 leaves no previous state, so the switch is immediate.
  previous_ = e.blend > 0.0f ? current_ : -1;
  previousClipTime_ = clipTime_;
  blendTime_ = 0.0f;
  blendLength_ = e.blend;
  current_ = e.to;
  stateTime_ = 0.0f;
  clipTime_ = 0.0f;
}

void AnimationStateMachine::evaluate(int state, float clipTime, Pose& pose) const {
  // Clips may skip parts they do not move, so leftovers from the last evaluation have to be
  // cleared first.
  pose.reset(rig().parts.size());
  const Clip* clip = graph_->states_[state].clip;
  if (!clip || !clip->evaluate) return;
  float t = clipTime;
  // With length 2 and time 5, a looping clip is evaluated at 1 and a non-looping one holds at 2.
  if (clip->length > 0.0f) t = clip->loop ? std::fmod(t, clip->length) : std::min(t, clip->length);
  clip->evaluate(t, pose);
}

void AnimationStateMachine::update(float dt) {
  if (current_ < 0) return;
  // Written as a negation so that NaN, which fails every comparison, also becomes 0.
  if (!(dt >= 0.0f)) dt = 0.0f;
  // Advance the clips; a finished cross-fade drops the faded state.
  stateTime_ += dt;
  clipTime_ += dt * rate(current_);
  if (previous_ >= 0) {
    previousClipTime_ += dt * rate(previous_);
    blendTime_ += dt;
    // Clearing this before the transition test lets a new transition start in the same update that
    // ends the fade.
    if (blendTime_ >= blendLength_) previous_ = -1;
  }
  // At most one transition per update, the first that is ready, never mid-fade.
  if (previous_ < 0)
    for (const Edge& e : graph_->edges_)
      if (ready(e)) {
        enter(e);
        // enter() has changed current_, so going on would test the remaining edges against the new
        // state.
        break;
      }
  poseStale_ = true;
}

const Pose& AnimationStateMachine::pose() {
  // Sized on the first read (a machine nobody draws never holds a pose), both at once so
  // a later cross-fade does not allocate.
  const size_t parts = rig().parts.size();
  if (pose_.parts.size() != parts) {
    pose_.reset(parts);
    scratch_.reset(parts);
  }
  if (!evaluatePose_ || !poseStale_ || current_ < 0) return pose_;
  poseStale_ = false;
  evaluate(current_, clipTime_, pose_);
  if (previous_ >= 0) {
    evaluate(previous_, previousClipTime_, scratch_);
    // The old state's pose is moved towards the current one: 0.025 s into a 0.1 s fade gives
    // weight 0.25. The result lands in scratch_, hence the swap.
    blendPose(scratch_, pose_, blendLength_ > 0.0f ? blendTime_ / blendLength_ : 1.0f);
    std::swap(pose_, scratch_);
  }
  return pose_;
}

}  // namespace sky
