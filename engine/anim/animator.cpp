#include "engine/anim/animator.h"

#include <algorithm>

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
  if (builtFor_ == controller && (machine_ || failed_)) return machine_ ? &*machine_ : nullptr;
  machine_.reset();
  bound_ = false;
  builtFor_ = controller;
  std::shared_ptr<const AnimationGraph> graph = sharedGraph();
  failed_ = !graph;
  if (!graph) {
    engine().log.error("Animator on \"" + gameObject().name() + "\": unknown controller \"" +
                       controller + "\"");
    return nullptr;
  }
  machine_.emplace(std::move(graph), engine().log);
  if (poseWanted_) machine_->setEvaluatePose(true);
  return &*machine_;
}

// One graph per controller asset, kept beside it in the assets: every Animator of that
// controller runs on it. A controller replaced under the same name gets a new graph.
std::shared_ptr<const AnimationGraph> Animator::sharedGraph() {
  Assets& assets = engine().assets;
  auto c = assets.get<AnimatorController>(controller);
  if (!c) return nullptr;
  std::string ignored;  // no loader makes graphs: a missing one is made here
  auto graph = assets.get<AnimationGraph>(controller, &ignored);
  if (!graph || &graph->controller() != c.get()) {
    graph = std::make_shared<AnimationGraph>(std::shared_ptr<const AnimatorController>(c),
                                             engine().log);
    assets.add(controller, graph);
  }
  return graph;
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

void Animator::wantPose() {
  poseWanted_ = true;
  if (machine_) machine_->setEvaluatePose(true);
}

void Animator::bindParts() {
  bound_ = true;
  std::vector<Part>().swap(parts_);
  // The root is moved by the game, not the clips.
  auto partNamed = [this](const std::string& name) {
    Transform* t = findPart(transform(), name);
    return t == &transform() ? nullptr : t;
  };
  const auto& names = machine_->rig().parts;
  const bool any = std::any_of(names.begin(), names.end(),
                               [&](const std::string& n) { return partNamed(n) != nullptr; });
  if (any) {  // else nothing to move here: keep no list
    parts_.reserve(names.size());
    for (const std::string& name : names) {
      Transform* t = partNamed(name);
      parts_.push_back(
          {t, t ? t->localPosition() : Vec3(0.0f), t ? t->localRotation() : identityRotation()});
    }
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
  if (parts_.empty() || !m->evaluatesPose()) return;  // a renderer reads the pose itself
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
