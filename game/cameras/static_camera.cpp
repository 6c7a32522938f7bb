/*
 * Keeps a handle to the player's object and turns its own transform towards it.
 */
#include "game/cameras/static_camera.h"

#include "game/helicopter/helicopter_lookup.h"

namespace sky {

void StaticCamera::FindTarget() {
  GameObject* player = findLivePlayer(scene());
  target = player ? player->selfRef() : Ref<GameObject>();
}

void StaticCamera::onAfterUpdate() {
  GameObject* t = target.get();
  if (!t || t->isDestroyed()) {
    // A target found here is first looked at on the next call, so the view holds still for this
    // one.
    FindTarget();
    return;
  }
  transform().setRotation(lookRotation(t->transform().position() - transform().position()));
}

}  // namespace sky
