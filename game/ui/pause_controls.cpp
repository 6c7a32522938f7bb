/*
 * Gathers the frame's inputs into at most one call of PauseManager::Pause, which toggles. Keys and
 * the pad button can therefore pause or resume, while a lost focus can only pause.
 */
#include "game/ui/pause_controls.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "game/ui/pause_manager.h"

namespace sky {

void PauseControls::describe(Fields& f) {
  Component::describe(f);
  f.field("keys", keys);
  f.field("padButton", padButton);
}

void PauseControls::onCreate() {
  if (auto* p = gameObject().getComponent<PauseManager>())
    pauseManager = p->selfRef<PauseManager>();
  else
    engine().log.error("PauseControls on \"" + gameObject().name() +
                       "\": no PauseManager on the same object");
}

bool PauseControls::quitting() const {
  // Quit leaves the panel shown but not interactable.
  GameObject* panel = scene().findWithTag("PausePanel");
  auto* group = panel ? panel->getComponent<CanvasGroup>() : nullptr;
  // pauseManager is used unchecked here, so onFrame must test it before calling.
  return pauseManager->isPaused() && group && group->alpha > 0 && !group->interactable;
}

void PauseControls::onFrame() {
  PauseManager* pause = pauseManager.get();
  const Input* input = engine().find<Input>();
  if (!pause || !input || quitting()) return;
  bool pressed = !padButton.empty() && input->virtualInput.buttonWentDown(padButton);
  // The presses are merged because Pause toggles: Escape and P going down in the same frame would
  // otherwise pause and resume at once.
  for (auto& k : keys) pressed |= input->keyboard.wentDown(k);
  if (input->focusLost && !pause->isPaused()) pressed = true;
  if (pressed) pause->Pause();
}

}  // namespace sky
