// The Animator component: an object's animation state machine (state_machine.h) with
// the controller named by its "controller" field: an AnimatorController asset the game
// added to engine().assets.
//
// Game components call setFloat / setTrigger during their steps. Every after-update
// step (stage 5 of the frame) the machine advances by the frame's game time (so a
// paused game holds still) and, when the object has child objects named like the
// controller's parts, poses them: each part's local rotation and offset are applied on
// top of the placement it had when first posed. The same happens in headless runs,
// which simply draw nothing.
//
// Fields (scene names): "controller"; one field per parameter, named as the parameter
// (a float, or a bool that is true while the trigger is set);
// read for traces: "state", "stateTime". Operations: "SetFloat"(name, value),
// "SetTrigger"(name), "ResetTrigger"(name).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/state_machine.h"
#include "engine/core/component.h"
#include "engine/math/math.h"

namespace sky {

class ComponentRegistry;

class Animator : public Component {
  SKY_COMPONENT(Animator)
 public:
  void describe(Fields& f) override;
  void onCreate() override;
  void onAfterUpdate() override;

  // False when the controller has no such parameter (warned once per name).
  bool setFloat(std::string_view name, float value);
  bool setTrigger(std::string_view name);
  bool resetTrigger(std::string_view name);
  float getFloat(std::string_view name);
  bool isTriggerSet(std::string_view name);
  const std::string& stateName();

  // The machine, or nullptr when the controller is unknown.
  AnimationStateMachine* machine();
  // A renderer that draws the model's parts from pose() itself asks for it here, so the
  // pose is evaluated even when the object has no part objects.
  void wantPose();

  std::string controller;

 private:
  struct Part {
    Transform* transform;
    Vec3 restPosition;
    Quat restRotation;
  };
  void bindParts();
  void SetFloatOp(std::string name, float value) { setFloat(name, value); }
  void SetTriggerOp(std::string name) { setTrigger(name); }
  void ResetTriggerOp(std::string name) { resetTrigger(name); }

  std::shared_ptr<const AnimationGraph> sharedGraph();
  std::optional<AnimationStateMachine> machine_;  // holds its graph and controller
  std::string builtFor_;                          // the controller name machine_ was made for
  bool failed_ = false;                           // the controller named in builtFor_ is unknown
  std::vector<Part> parts_;  // rig order; null transform for a part the model lacks
  bool bound_ = false;
  bool poseWanted_ = false;
  std::string state_;  // for traces
  float stateTime_ = 0.0f;
};

// Registers Animator for scene files and template copies.
void registerAnimComponents(ComponentRegistry& registry);

}  // namespace sky
