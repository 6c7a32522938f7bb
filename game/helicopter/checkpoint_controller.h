// CheckpointController: a course of Checkpoint triggers flown in order. Only the active
// checkpoint's object is on, so only it can be entered; the arrow (LookAtTargetController)
// points at it. Entering it makes the next one active; entering the last one finishes the
// course: no checkpoint and no arrow are shown any more. An empty course shows nothing and
// never changes.
//
//   onFirstRun            every checkpoint off, CheckpointId 0, the first one active
//   SetCurrentCheckpoint  the old one off and unhooked; `checkpoint` hooked, the arrow's
//                         target, and on
//   CheckpointActivated   the handler hooked to the active checkpoint's callback
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "game/helicopter/checkpoint.h"
#include "game/helicopter/look_at_target_controller.h"

namespace sky {

class CheckpointController : public Component {
  SKY_COMPONENT(CheckpointController)
 public:
  std::vector<Ref<Checkpoint>> CheckpointsList;  // the course, in order
  Ref<LookAtTargetController> Arrow;
  Ref<Checkpoint> CurrentCheckpoint;
  int CheckpointId = 0;

  void describe(Fields& f) override;
  void onFirstRun() override;
  void onDestroy() override { Unhook(); }

  void SetCurrentCheckpoint(Ref<Checkpoint> checkpoint);
  void CheckpointActivated();

 private:
  void Unhook();
  int handler_ = 0;  // this controller's handler on CurrentCheckpoint's callback; 0: none
};

}  // namespace sky
