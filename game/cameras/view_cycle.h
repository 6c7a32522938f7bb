// ViewCycle: the level's view button. Each press (its "Next" operation, or its key on the
// desktop) moves the camera modes of `cameras` (the object with PlayerCamera, the respawn
// point) on to the next view: follow camera, static view, cinematic camera, and round
// again. From the aim view it goes on from the view the aim view was entered from.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace sky {

class ViewCycle : public Component {
  SKY_COMPONENT(ViewCycle)
 public:
  Ref<GameObject> cameras;  // carries PlayerCamera (the level's PlayerRespawn)
  std::string key = "C";    // a keyboard key name; empty: the button only

  void describe(Fields& f) override;
  void onFrame() override;
  void Next();
};

}  // namespace sky
