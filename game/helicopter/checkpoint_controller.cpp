/*
 * Walks a list of checkpoints by keeping one handler hooked to the current one; when that
 * checkpoint fires, the handler raises the index and moves the hook, the arrow and the active
 * state to the next. CurrentCheckpoint and handler_ belong together: the id is valid only on that
 * checkpoint's callback.
 */
#include "game/helicopter/checkpoint_controller.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace sky {

void CheckpointController::describe(Fields& f) {
  Component::describe(f);
  f.field("CheckpointsList", CheckpointsList);
  f.field("Arrow", Arrow);
  f.field("CurrentCheckpoint", CurrentCheckpoint);
  f.field("CheckpointId", CheckpointId);
  f.op("SetCurrentCheckpoint", this, &CheckpointController::SetCurrentCheckpoint);
}

void CheckpointController::onFirstRun() {
  if (CheckpointsList.empty()) return;
  for (const Ref<Checkpoint>& checkpoint : CheckpointsList)
    if (Checkpoint* c = checkpoint.get()) c->gameObject().setActive(false);
  // Set before the call below, whose error message prints it.
  CheckpointId = 0;
  SetCurrentCheckpoint(CheckpointsList[0]);
}

void CheckpointController::Unhook() {
  if (Checkpoint* current = CurrentCheckpoint.get(); current && handler_ != 0)
    current->CheckpointActivated.remove(handler_);
  // Checkpoint ids start at 1, so 0 can mean no handler and a second Unhook does nothing.
  handler_ = 0;
}

void CheckpointController::SetCurrentCheckpoint(Ref<Checkpoint> checkpoint) {
  if (Checkpoint* current = CurrentCheckpoint.get()) {
    current->gameObject().setActive(false);
    // Must come before CurrentCheckpoint is replaced, as Unhook removes the handler from whatever
    // that handle names.
    Unhook();
  }
  Checkpoint* next = checkpoint.get();
  CurrentCheckpoint = checkpoint;
  if (!next) {
    engine().log.error("CheckpointController on \"" + gameObject().name() + "\": checkpoint " +
                       std::to_string(CheckpointId) +
                       " of the course is not set; the course stops there");
    return;
  }
  // Through a handle: a controller destroyed before its checkpoint is never called.
  handler_ = next->CheckpointActivated.add([self = selfRef<CheckpointController>()] {
    if (CheckpointController* c = self.get()) c->CheckpointActivated();
  });
  if (LookAtTargetController* arrow = Arrow.get()) arrow->Target = next->gameObject().selfRef();
  next->gameObject().setActive(true);
}

// With three checkpoints, entries raise the index to 1, 2 and then 3; 3 is past the list, so the
// third ends the course.
void CheckpointController::CheckpointActivated() {
  CheckpointId += 1;
  if (CheckpointId < static_cast<int>(CheckpointsList.size())) {
    SetCurrentCheckpoint(CheckpointsList[static_cast<size_t>(CheckpointId)]);
    return;
  }
  if (Checkpoint* current = CurrentCheckpoint.get()) current->gameObject().setActive(false);
  // This runs inside the callback's invoke, which loops over a copy, so removing the handler here
  // is allowed.
  Unhook();
  if (LookAtTargetController* arrow = Arrow.get()) arrow->gameObject().setActive(false);
}

}  // namespace sky
