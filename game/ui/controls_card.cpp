#include "game/ui/controls_card.h"

#include "engine/core/engine.h"
#include "engine/core/screen.h"
#include "engine/storage/settings_store.h"
#include "engine/ui/canvas.h"

namespace sky {

void ControlsCard::describe(Fields& f) {
  Component::describe(f);
  f.field("panel", panel);
  f.op("Show", this, &ControlsCard::Show);
  f.op("Close", this, &ControlsCard::Close);
}

void ControlsCard::onFirstRun() {
  const SettingsStore* store = engine().find<SettingsStore>();
  const bool seen = store && store->getInt(SHOWN_KEY, 0) != 0;
  const Screen* screen = engine().find<Screen>();
  if (CanvasGroup* g = panel.get()) g->setShown(false);
  if (!seen && screen && screen->interactive) Show();
}

// The card leaves the game's clock alone: the pause panel owns it, and the first waves
// start far from the helipad, so a new player has time to read.
void ControlsCard::Show() {
  if (CanvasGroup* g = panel.get()) g->setShown(true);
}

void ControlsCard::Close() {
  if (CanvasGroup* g = panel.get()) g->setShown(false);
  if (SettingsStore* store = engine().find<SettingsStore>()) store->setInt(SHOWN_KEY, 1);
}

bool ControlsCard::isShown() const {
  const CanvasGroup* g = panel.get();
  return g && g->alpha > 0;
}

}  // namespace sky
