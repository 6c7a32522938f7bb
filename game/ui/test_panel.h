// Test, the level's test panel: shows or hides the frame-rate label, and gives the player
// 100 more lives or practically unlimited health.
#pragma once

#include "engine/core/component.h"
#include "engine/ui/canvas.h"

namespace sky {

class FPScounter;

class Test : public Component {
  SKY_COMPONENT(Test)
 public:
  Ref<GameObject> counterFPS;  // scene data: the frame-rate label object

  void describe(Fields& f) override;
  void onCreate() override;
  void onFirstRun() override { HideTestPanel(); }

  void ShowTestPanel();
  void HideTestPanel();
  // Toggles the label: shown with its counter running, or hidden with the counter stopped
  // (the label keeps its last text). The first call shows it.
  void HideShowFPS();
  void Add100Lives();
  // The helicopter tagged "Player" gets 1000000000 health; later damage lowers it.
  void IlimitatedHealth();

 private:
  Ref<CanvasGroup> canvasGroup;
  Ref<FPScounter> fpsCounterScript;
  Ref<CanvasGroup> FPSCanvasGroup;
  bool isFPSShown = false;
};

}  // namespace sky
