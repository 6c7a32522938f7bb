// cinematograficCamera: the cinematic view of the camera modes (template Camera_Cine). It
// chases a point behind and above the helicopter (the object tagged "Player") in the
// helicopter's own frame with an exponential ease, and looks at it with the helicopter's
// up axis as its up, so the view rolls with the helicopter.
//
//   onCreate       FindTarget; starts 1 above the helicopter's last published position, or
//                  where its template stands while none has been published
//   onPhysicsStep  position eased by Δ x speedMultiplier of the way to the chase point; the
//                  rotation looks at the helicopter (eased the same way with smoothRotation)
// Without a helicopter it looks again every step and does not move.
#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace sky {

class cinematograficCamera : public Component {
  SKY_COMPONENT(cinematograficCamera)
 public:
  float height = 0;             // above the helicopter, in its frame
  float Distance = 0;           // behind the helicopter, in its frame
  bool smoothRotation = false;  // ease the rotation instead of looking straight at it
  float speedMultiplier = 1.0f;

  void describe(Fields& f) override;
  void onCreate() override;
  void onPhysicsStep() override;
  void onFrame() override {}

 private:
  void FindTarget();
  Ref<GameObject> target;
};

}  // namespace sky
