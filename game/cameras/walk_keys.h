// WalkKeys: the walking keys of the on-foot scene on the desktop. The flight layout gives
// W/S and the up/down arrows to the pitch stick; on foot they walk forward and back. Every
// frame one of them is held, "Vertical" reads -1..1 from them (written as a device axis,
// as the platform writes keys); when they are let go it reads 0 again. Runs in the frame
// step, before PlayerControler reads the axes after the updates.
#pragma once

#include "engine/core/component.h"

namespace sky {

class WalkKeys : public Component {
  SKY_COMPONENT(WalkKeys)
 public:
  void onFrame() override;

 private:
  bool driving_ = false;  // wrote a non-zero value last frame
};

}  // namespace sky
