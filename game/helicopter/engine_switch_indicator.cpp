/*
 * Keeps a reference to the player's helicopter, looks it up again when it is gone, and turns its
 * engine flag into binding calls and an icon colour.
 */
#include "game/helicopter/engine_switch_indicator.h"

#include "engine/core/engine.h"
#include "engine/ui/graphics.h"
#include "game/helicopter/helicopter.h"
#include "game/helicopter/helicopter_lookup.h"

namespace sky {

void EngineSwitchIndicator::describe(Fields& f) {
  Component::describe(f);
  f.field("icon", icon);
  f.field("offColour", offColour);
  f.field("startingColour", startingColour);
  f.field("onColour", onColour);
  f.field("onEngineOff", onEngineOff);
  f.field("onEngineOn", onEngineOn);
}

void EngineSwitchIndicator::onFrame() {
  if (!helicopter || helicopter->gameObject().isDestroyed()) {
    GameObject* player = findLivePlayer(scene());
    auto* h = player ? player->getComponent<csHellicopter>() : nullptr;
    helicopter = h ? h->selfRef<csHellicopter>() : Ref<csHellicopter>();
  }
  const csHellicopter* h = helicopter.get();
  const int on = h && h->EngineTurnOnOff ? 1 : 0;
  // engineOn_ starts at -1, which matches neither 0 nor 1, so the first frame always calls one
  // list.
  if (on != engineOn_) {
    engineOn_ = on;
    invokeBindings(*this, on ? "onEngineOn" : "onEngineOff", on ? onEngineOn : onEngineOff);
  }
  Image* image = icon.get();
  if (!image) return;
  // With no helicopter the icon shows the off colour, just as `on` is 0 above.
  if (!h || !h->EngineTurnOnOff)
    image->colour = offColour;
  else
    image->colour = h->isReadyToFly ? onColour : startingColour;
}

}  // namespace sky
