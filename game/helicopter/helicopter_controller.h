// HelicopterController: the simple, kinematic way to fly a helicopter, placed instead of
// csHellicopter. After every frame's updates (Move) it shifts the body sideways and up or
// down by the virtual axes "Horizontal" and "Vertical", and sinks along its own down axis
// by `gravity` per frame. It applies no forces and does not rotate the body.
//
// Sink build-up: the first frame without vertical input after vertical input (or the first
// frame of all) logs "coroutine" and restarts `gravity` at 0, and every such frame below 0.1 logs
// "increasing gravity:  <gravity>" and adds 0.001, so it is 0.001 after the first frame and
// 0.1 after 100. While vertical input is held the sink keeps the value it had.
// Displacement: (hAxis, vAxis, 0) x speed x Δf - (0, gravity, 0) in the body's frame, Δf
// being the fixed step although this runs once per frame.
#pragma once

#include <optional>

#include "engine/core/component.h"
#include "engine/physics/rigidbody.h"

namespace sky {

class HelicopterController : public Component {
  SKY_COMPONENT(HelicopterController)
 public:
  static constexpr float kMaxGravity = 0.1f;  // sink per frame, scene units
  static constexpr float kGravityStep = 0.001f;

  float speed = 0;
  Ref<Rigidbody> HelicopterModel;
  float hAxis = 0;
  float vAxis = 0;
  float lastVAxixValue = 0;
  float gravity = kMaxGravity;
  bool isGravityZero = false;
  // Not part of the controller as first designed: with a value above 0 (scene data) the body
  // is never moved lower than this over the walkable ground below it, so a body moved by
  // position does not sink through the island. 0: it sinks through anything.
  float groundClearance = 0;

  void describe(Fields& f) override;
  void onFirstRun() override;
  void onPhysicsStep() override { pendingMove_.reset(); }
  void onAfterUpdate() override { Move(); }

 private:
  void Move();
  void BuildUpSink();
  // A kinematic move reaches the body in the next physics step; frames that end before it
  // build on the move already asked for, so each frame sinks its own share.
  struct PendingMove {
    Vec3 from;  // where the body was when the move was asked for
    Vec3 to;
  };
  std::optional<PendingMove> pendingMove_;
};

}  // namespace sky
