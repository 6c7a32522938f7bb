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

// The game waits while the player reads: time stands still until the card is closed.
void ControlsCard::Show() {
  CanvasGroup* g = panel.get();
  if (!g || isShown()) return;
  g->setShown(true);
  timeScaleBefore = engine().time.timeScale;
  engine().time.timeScale = 0;
}

void ControlsCard::Close() {
  CanvasGroup* g = panel.get();
  if (g && isShown()) {
    g->setShown(false);
    engine().time.timeScale = timeScaleBefore;
  }
  if (SettingsStore* store = engine().find<SettingsStore>()) store->setInt(SHOWN_KEY, 1);
}

bool ControlsCard::isShown() const {
  const CanvasGroup* g = panel.get();
  return g && g->alpha > 0;
}

}  // namespace sky
