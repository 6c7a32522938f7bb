/*
 * Finds the CanvasGroup on its own object at creation and switches it through setShown. Without
 * such a group, showing and hiding do nothing.
 */
#include "game/ui/options.h"

#include "engine/core/game_object.h"

namespace sky {

void Options::describe(Fields& f) {
  Component::describe(f);
  f.op("ShowOptionsPanel", this, &Options::ShowOptionsPanel);
  f.op("HideOptionsPanel", this, &Options::HideOptionsPanel);
}

void Options::onCreate() {
  if (auto* g = gameObject().getComponent<CanvasGroup>()) canvasGroup = g->selfRef<CanvasGroup>();
}

void Options::ShowOptionsPanel() {
  if (canvasGroup) canvasGroup->setShown(true);
}

void Options::HideOptionsPanel() {
  if (canvasGroup) canvasGroup->setShown(false);
}

}  // namespace sky
