// The follow camera as the helicopter sees it. The camera (game/cameras) registers itself in
// csHellicopter::currentThirdPersonCamera; the helicopter tells it every physics step
// whether it hovers still, and its health slows the camera down when it dies. Kept here so
// the helicopter does not depend on the cameras.
#pragma once

#include "engine/core/component.h"

namespace sky {

class HelicopterFollower : public Component {
 public:
  // Written by csHellicopter every physics step while its engine is on: true while its
  // climb stick and target pitch are both 0.
  bool isHelicopterOnStaticMod = false;
  // Seconds the camera's smooth-damp takes to catch up; 7 after a crash (a lagging follow).
  float smoothTime = 0.6f;
};

}  // namespace sky
