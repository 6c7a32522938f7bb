// SnapshotTrigger: takes a snapshot when its key goes down. Every frame, a `key` that went
// down in this frame calls `snapCam`'s CallTakeSnapShot: one press, one picture. The key
// is Space unless the scene names another (the level and the desktop scenes use F12, as
// Space climbs there).
#pragma once

#include <string>

#include "engine/core/component.h"
#include "game/cameras/snapshot_camera.h"

namespace sky {

class SnapshotTrigger : public Component {
  SKY_COMPONENT(SnapshotTrigger)
 public:
  Ref<SnapshotCamera> snapCam;
  std::string key = "Space";  // a keyboard key name, as engine/input spells it

  void describe(Fields& f) override;
  void onFrame() override;
};

}  // namespace sky
