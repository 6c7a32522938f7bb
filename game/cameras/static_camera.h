// StaticCamera: the static view of the camera modes (template Camera_Static). It stays
// where the camera mode placed it and, after every frame's updates, turns to look at the
// helicopter (the object tagged "Player") with the world's up as its up, so the view stays
// upright whatever the helicopter does. Without a helicopter it looks for one every frame.
#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace sky {

class StaticCamera : public Component {
  SKY_COMPONENT(StaticCamera)
 public:
  void onAfterUpdate() override;

 private:
  void FindTarget();
  Ref<GameObject> target;
};

}  // namespace sky
