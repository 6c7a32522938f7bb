/*
 * Polls the keyboard every frame and passes a key press on to the snapshot camera it refers to.
 * Without an Input nothing happens; without a camera the press is logged as a warning.
 */
#include "game/cameras/snapshot_trigger.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"

namespace sky {

void SnapshotTrigger::describe(Fields& f) {
  Component::describe(f);
  f.field("snapCam", snapCam);
  f.field("key", key);
}

void SnapshotTrigger::onFrame() {
  const Input* input = engine().find<Input>();
  if (!input || !input->keyboard.wentDown(key)) return;
  if (SnapshotCamera* camera = snapCam.get())
    camera->CallTakeSnapShot();
  else
    engine().log.warning("SnapshotTrigger on \"" + gameObject().name() +
                         "\": snapCam is not set; no snapshot");
}

}  // namespace sky
