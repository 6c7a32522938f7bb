// PlayerControler: walks the on-foot character. After every frame's updates it moves the
// character's (kinematic) rigid body by ("Horizontal" clamped to -0.5..0.5, 0, "Vertical")
// x speed x Δf in the character's own frame (Δf: the fixed step, although this runs once
// per frame), so sideways goes at half the forward speed.
//
// The body reaches a kinematic move in the next physics step; frames that end before
// that step build on the move already asked for, so every frame's step counts.
#pragma once

#include <optional>

#include "engine/core/component.h"
#include "engine/physics/rigidbody.h"

namespace sky {

class PlayerControler : public Component {
  SKY_COMPONENT(PlayerControler)
 public:
  static constexpr float kMaxSideways = 0.5f;

  float speed = 0;
  Ref<Rigidbody> rigidBody;
  float hAxis = 0;
  float vAxis = 0;
  // Not part of the controller as first designed: when set (scene data) the character stands
  // on the walkable ground under it instead of keeping its height, so it walks over hills.
  bool followGround = false;

  void describe(Fields& f) override;
  void onFirstRun() override;
  void onPhysicsStep() override { pendingMove_.reset(); }
  void onAfterUpdate() override { Move(); }

 private:
  void Move();
  struct PendingMove {
    Vec3 from;  // where the body was when the move was asked for
    Vec3 to;
  };
  std::optional<PendingMove> pendingMove_;  // asked for, not yet reached by a physics step
};

}  // namespace sky
