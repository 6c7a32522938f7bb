/*
 * Steps a PlayerCamera through its views on a key press or a named operation. It stores no
 * position of its own: the next view follows from lastUsedCamera, so a view changed elsewhere is
 * taken into account.
 */
#include "game/cameras/view_cycle.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "game/cameras/player_camera.h"

namespace sky {

void ViewCycle::describe(Fields& f) {
  Component::describe(f);
  f.field("cameras", cameras);
  f.field("key", key);
  f.op("Next", this, &ViewCycle::Next);
}

void ViewCycle::onFrame() {
  const Input* input = engine().find<Input>();
  if (input && !key.empty() && input->keyboard.wentDown(key)) Next();
}

void ViewCycle::Next() {
  GameObject* holder = cameras.get();
  PlayerCamera* modes = holder ? holder->getComponent<PlayerCamera>() : nullptr;
  if (!modes) {
    engine().log.error("ViewCycle on \"" + gameObject().name() +
                       "\": `cameras` has no PlayerCamera; the view stays");
    return;
  }
  // `last` is tested for null below because two empty handles would compare equal. No last camera,
  // or one that matches neither test, leads to the third-person view.
  GameObject* last = modes->lastUsedCamera.get();
  if (last && last == modes->cameraThirdPerson_1.get())
    modes->UseStaticCamera1();
  else if (last && last == modes->cameraStaticView_1.get())
    modes->UseCameraCine();
  else
    modes->UseCameraThirdPerson1();
}

}  // namespace sky
