// LookAtTargetController: the arrow that shows the way to the active checkpoint. After
// every frame's updates it turns its object to look at `Target`: with `smooth`, a spherical
// step of Δ x damping (clamped to 0..1) of the way each frame; otherwise at once. Without a
// target it keeps its rotation. CheckpointController sets the target.
#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace sky {

class LookAtTargetController : public Component {
  SKY_COMPONENT(LookAtTargetController)
 public:
  Ref<GameObject> Target;
  bool smooth = true;
  float damping = 6.0f;  // per second

  void describe(Fields& f) override;
  void onAfterUpdate() override;
};

}  // namespace sky
