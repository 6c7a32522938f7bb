/*
 * Pause switches sound, canvases, panel and clock together, but from separate states: sound and
 * canvases follow isGamePause, the panel follows isPausePanelShown, and the clock toggles from its
 * own value. These must start in step, and onFirstRun sets the canvas and panel to match a running
 * game. Quit builds on the paused state: it starts the clock again, submits the score and leaves
 * the scene change to a timed routine.
 */
#include "game/ui/pause_manager.h"

#include "engine/core/engine.h"
#include "engine/scene/scene_manager.h"
#include "game/foundation/identifiers.h"
#include "game/services/submit_manager.h"
#include "game/ui/sounds_manager.h"

namespace sky {

namespace {

template <class T>
Ref<T> componentOf(GameObject* object) {
  // A missing object and a missing component both give an empty Ref, so callers need a single
  // test.
  T* c = object ? object->getComponent<T>() : nullptr;
  return c ? c->template selfRef<T>() : Ref<T>();
}

}  // namespace

void PauseManager::describe(Fields& f) {
  Component::describe(f);
  f.field("isGamePause", isGamePause);
  f.field("isPausePanelShown", isPausePanelShown);
  f.field("isHUDHide", isHUDHide);
  f.op("Pause", this, &PauseManager::Pause);
  f.op("ShowOrHidePausePanel", this, &PauseManager::ShowOrHidePausePanel);
  f.op("ShowPausePanel", this, &PauseManager::ShowPausePanel);
  f.op("HidePausePanel", this, &PauseManager::HidePausePanel);
  f.op("Quit", this, &PauseManager::Quit);
  f.op("DisableHUDCanvas", this, &PauseManager::DisableHUDCanvas);
  f.op("HideShowHUD", this, &PauseManager::HideShowHUD);
}

void PauseManager::onCreate() {
  pauseCanvas = componentOf<Canvas>(&gameObject());
  soundsManager = componentOf<SoundsManager>(&gameObject());
  HUDCanvas = componentOf<Canvas>(scene().findWithTag(Tags::HUD_CANVAS));
  canvasGroup = componentOf<CanvasGroup>(scene().findWithTag("PausePanel"));
  submitManager = componentOf<SubmitManager>(scene().findWithTag(Tags::GAME_MANAGER));
  // Names just the first part found missing; others show up once that one is present. The
  // component carries on, since each use tests its Ref.
  const char* missing = !pauseCanvas     ? "a Canvas on its own object"
                        : !soundsManager ? "a SoundsManager on its own object"
                        : !HUDCanvas     ? "a Canvas on the object tagged \"HUDCanvas\""
                        : !canvasGroup   ? "a CanvasGroup on the object tagged \"PausePanel\""
                        : !submitManager ? "a SubmitManager on the object tagged \"GameManager\""
                                         : nullptr;
  if (missing)
    engine().log.error("PauseManager on \"" + gameObject().name() + "\": the scene lacks " +
                       missing);
}

void PauseManager::onFirstRun() {
  if (pauseCanvas) pauseCanvas->setEnabled(false);
  // Also clears isPausePanelShown, so the first Pause shows the panel.
  HidePausePanel();
}

void PauseManager::toggleTimeScale(Engine& engine) {
  // Every scale but 0 counts as running: 0.5 becomes 0, and the next toggle gives 1, not 0.5.
  engine.time.timeScale = engine.time.timeScale == 0 ? 1.0f : 0.0f;
}

void PauseManager::Pause() {
  if (isGamePause) {
    if (soundsManager) soundsManager->EnableMasterVolume();
    if (HUDCanvas) HUDCanvas->setEnabled(true);
  } else {
    if (soundsManager) soundsManager->DisableMasterVolume();
    if (HUDCanvas) HUDCanvas->setEnabled(false);
  }
  // Reads the flag before it flips: when pausing it is still false, so the canvas is enabled.
  // Swapping this with the next line would invert the canvas.
  if (pauseCanvas) pauseCanvas->setEnabled(!isGamePause);
  isGamePause = !isGamePause;
  ShowOrHidePausePanel();
  toggleTimeScale(engine());
}

void PauseManager::ShowOrHidePausePanel() {
  if (isPausePanelShown)
    HidePausePanel();
  else
    ShowPausePanel();
}

void PauseManager::ShowPausePanel() {
  if (canvasGroup) canvasGroup->setShown(true);
  isPausePanelShown = true;
}

void PauseManager::HidePausePanel() {
  if (canvasGroup) canvasGroup->setShown(false);
  isPausePanelShown = false;
}

void PauseManager::Quit() {
  // Must run first and from the paused state, where its toggle takes the time scale from 0 to 1.
  // LoadMainMenu waits in game time, which would stand still at 0.
  PauseForSubmitScore();
  if (submitManager) submitManager->SubmitScore();
  startRoutine(LoadMainMenu());
}

void PauseManager::PauseForSubmitScore() {
  if (soundsManager) soundsManager->DisableMasterVolume();
  if (canvasGroup) {
    // The opacity stays: an open panel remains visible, but cannot be pressed again.
    canvasGroup->interactable = false;
    canvasGroup->blocksRaycasts = false;
  }
  toggleTimeScale(engine());
}

Routine PauseManager::LoadMainMenu() {
  // The result of the submission is not looked at; the menu loads after the wait either way.
  co_await waitSeconds(5);
  if (auto* scenes = engine().find<SceneManager>())
    scenes->loadScene(Scenes::MAIN_MENU);
  else
    engine().log.error("PauseManager: no scene manager; cannot load \"" + Scenes::MAIN_MENU + "\"");
}

void PauseManager::DisableHUDCanvas() {
  if (HUDCanvas) HUDCanvas->setEnabled(false);
}

// Changes alpha, whereas Pause enables and disables the canvas, so a display made transparent here
// is still transparent after a pause and resume.
void PauseManager::HideShowHUD() {
  // Looked up at each call, as the display group may come and go with the HUD's layout.
  if (Canvas* hud = HUDCanvas.get())
    if (auto* group = hud->gameObject().getComponent<CanvasGroup>())
      group->alpha = isHUDHide ? 1.0f : 0.0f;
  isHUDHide = !isHUDHide;
}

}  // namespace sky
