// PauseManager, on the level's pause canvas beside a SoundsManager: pauses and resumes the
// game (time scale, master level, head-up display, pause panel), fades the head-up display
// on request, and quits a running game to the main menu after the score is submitted.
//
//   state     isGamePause  time scale  master  HUD canvas  pause canvas  pause panel
//   running   false        1           0       enabled     disabled      hidden
//   paused    true         0           -80     disabled    enabled       shown
//   quitting  true         1           -80     disabled    enabled       shown, inert
#pragma once

#include "engine/core/component.h"
#include "engine/ui/canvas.h"

namespace sky {

class SoundsManager;
class SubmitManager;

class PauseManager : public Component {
  SKY_COMPONENT(PauseManager)
 public:
  void describe(Fields& f) override;
  // Looks up its own canvas and SoundsManager, the canvas tagged "HUDCanvas", the group
  // tagged "PausePanel" and the SubmitManager tagged "GameManager".
  void onCreate() override;
  // Disables its canvas and hides the panel.
  void onFirstRun() override;

  // The pause/resume control: toggles between running and paused. The time scale is
  // toggled from its own value (0 becomes 1, anything else 0).
  void Pause();
  void ShowOrHidePausePanel();
  void ShowPausePanel();
  void HidePausePanel();
  // The pause panel's quit control (expects the game paused): silences, makes the panel
  // inert, runs the clock, submits the score and loads the main menu 5 s of game time later.
  void Quit();
  void DisableHUDCanvas();
  // Makes the head-up display transparent, or opaque again; only the opacity changes.
  void HideShowHUD();

  bool isPaused() const { return isGamePause; }

 private:
  void PauseForSubmitScore();
  Routine LoadMainMenu();
  static void toggleTimeScale(Engine& engine);

  bool isGamePause = false;
  Ref<Canvas> HUDCanvas;
  Ref<CanvasGroup> canvasGroup;
  Ref<SoundsManager> soundsManager;
  bool isPausePanelShown = false;
  Ref<Canvas> pauseCanvas;
  Ref<SubmitManager> submitManager;
  bool isHUDHide = false;
};

}  // namespace sky
