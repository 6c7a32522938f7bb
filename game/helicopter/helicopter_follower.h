// The follow camera as the helicopter sees it. The camera (game/cameras) registers itself in
// csHellicopter::currentThirdPersonCamera; the helicopter tells it every physics step
// whether it hovers still. Kept here so the flight model does not depend on the cameras.
#pragma once

#include "engine/core/component.h"

namespace sky {

class HelicopterFollower : public Component {
 public:
  // Written by csHellicopter every physics step while its engine is on: true while its
  // climb stick and target pitch are both 0.
  bool isHelicopterOnStaticMod = false;
};

}  // namespace sky
