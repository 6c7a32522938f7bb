#include "engine/anim/animator.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"

namespace sky {

namespace {

const std::string kNoState;

// The first object of the subtree (depth first, the root included) called `name`.
Transform* findPart(Transform& t, std::string_view name) {
  if (t.gameObject().name() == name) return &t;
  for (Transform* c : t.children())
    if (Transform* found = findPart(*c, name)) return found;
  return nullptr;
}

}  // namespace

AnimationStateMachine* Animator::machine() {
  // Made on first use: another component may set parameters before this one's creation.
  // No name yet (a copy whose fields are still being written): nothing to run.
  if (controller.empty()) return nullptr;
  if (builtFor_ == controller && (machine_ || failed_)) return machine_.get();
  machine_.reset();
  bound_ = false;
  builtFor_ = controller;
  controller_ = engine().assets.get<AnimatorController>(controller);
  const AnimatorController* c = controller_.get();
  failed_ = !c;
  if (!c) {
    engine().log.error("Animator on \"" + gameObject().name() + "\": unknown controller \"" +
                       controller + "\"");
    return nullptr;
  }
  machine_ = std::make_unique<AnimationStateMachine>(*c, engine().log);
  return machine_.get();
}

void Animator::describe(Fields& f) {
  Component::describe(f);
  f.field("controller", controller);
  if (AnimationStateMachine* m = machine()) {
    const auto& params = m->controller().params;
    for (size_t i = 0; i < params.size(); ++i) {
      if (params[i].type == ParamType::Float)
        f.field(params[i].name, *m->floatSlot(i));
      else
        f.field(params[i].name, *m->triggerSlot(i));
    }
  }
  f.field("state", state_);
  f.field("stateTime", stateTime_);
  f.op("SetFloat", this, &Animator::SetFloatOp);
  f.op("SetTrigger", this, &Animator::SetTriggerOp);
  f.op("ResetTrigger", this, &Animator::ResetTriggerOp);
}

void Animator::onCreate() {
  if (controller.empty())
    engine().log.error("Animator on \"" + gameObject().name() + "\": no controller named");
  if (AnimationStateMachine* m = machine()) state_ = m->stateName();
}

bool Animator::setFloat(std::string_view name, float value) {
  AnimationStateMachine* m = machine();
  return m && m->setFloat(name, value);
}

bool Animator::setTrigger(std::string_view name) {
  AnimationStateMachine* m = machine();
  return m && m->setTrigger(name);
}

bool Animator::resetTrigger(std::string_view name) {
  AnimationStateMachine* m = machine();
  return m && m->resetTrigger(name);
}

float Animator::getFloat(std::string_view name) {
  AnimationStateMachine* m = machine();
  return m ? m->getFloat(name) : 0.0f;
}

bool Animator::isTriggerSet(std::string_view name) {
  AnimationStateMachine* m = machine();
  return m && m->isTriggerSet(name);
}

const std::string& Animator::stateName() {
  AnimationStateMachine* m = machine();
  return m ? m->stateName() : kNoState;
}

void Animator::bindParts() {
  bound_ = true;
  parts_.clear();
  bool any = false;
  for (const std::string& name : machine_->rig().parts) {
    Transform* t = findPart(transform(), name);
    if (t == &transform()) t = nullptr;  // the root is moved by the game, not the clips
    parts_.push_back(
        {t, t ? t->localPosition() : Vec3(0.0f), t ? t->localRotation() : identityRotation()});
    any |= t != nullptr;
  }
  machine_->setEvaluatePose(any || poseWanted_);
}

void Animator::onAfterUpdate() {
  AnimationStateMachine* m = machine();
  if (!m) return;
  if (!bound_ || (poseWanted_ && !m->evaluatesPose())) bindParts();
  m->update(engine().time.deltaTime);
  if (state_ != m->stateName()) state_ = m->stateName();
  stateTime_ = m->stateTime();
  if (!m->evaluatesPose()) return;
  const Pose& pose = m->pose();
  for (size_t i = 0; i < parts_.size() && i < pose.parts.size(); ++i) {
    const Part& p = parts_[i];
    if (!p.transform) continue;
    p.transform->setLocalRotation(p.restRotation * pose.parts[i].rotation);
    p.transform->setLocalPosition(p.restPosition + pose.parts[i].offset);
  }
}

void registerAnimComponents(ComponentRegistry& registry) { registry.add<Animator>(); }

}  // namespace sky
