/*
 * Looks for the key once a frame and hides at most one panel per press, skipping those that are
 * transparent or not interactable.
 */
#include "game/ui/menu_back_key.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"

namespace sky {

void MenuBackKey::describe(Fields& f) {
  Component::describe(f);
  f.field("panels", panels);
  f.field("key", key);
}

void MenuBackKey::onFrame() {
  const Input* input = engine().find<Input>();
  if (!input || !input->keyboard.wentDown(key)) return;
  for (auto& p : panels) {
    auto* group = p ? p->getComponent<CanvasGroup>() : nullptr;
    if (group && group->alpha > 0 && group->interactable) {
      group->setShown(false);
      // Stopping here leaves the outer panels for later presses.
      return;
    }
  }
}

}  // namespace sky
