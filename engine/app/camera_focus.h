// Where the player looks, for the navigation's detail by distance: the main camera's
// place in the world.
#pragma once

#include "engine/nav/nav_system.h"

namespace sky {

class MainCameraFocus final : public NavDetailFocus {
 public:
  bool focus(Scene& scene, glm::vec3& point) override;
};

}  // namespace sky
