/*
 * Forwards a button click to the helicopter component of the live player, looked up afresh on each
 * click, so no reference has to survive a respawn.
 */
#include "game/helicopter/stabilizer_button.h"

#include "engine/core/engine.h"
#include "game/foundation/identifiers.h"
#include "game/helicopter/helicopter.h"
#include "game/helicopter/helicopter_lookup.h"

namespace sky {

void StabilizerButton::describe(Fields& f) {
  Component::describe(f);
  f.op("StabilizeHelicopter", this, &StabilizerButton::StabilizeHelicopter);
}

void StabilizerButton::StabilizeHelicopter() {
  if (GameObject* player = findLivePlayer(scene()))
    if (auto* helicopter = player->getComponent<csHellicopter>()) helicopter->Stabilize();
}

}  // namespace sky
