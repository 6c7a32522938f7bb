// Graphics: the graphics panel with its drop-down list of the engine's quality levels. The
// chosen level is applied at once and kept in the settings store under "Quality Index"; it
// is applied again whenever the component is created (every menu and level start).
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"

namespace sky {

class Graphics : public Component {
  SKY_COMPONENT(Graphics)
 public:
  void describe(Fields& f) override;
  // Finds the panel's group and the list (tagged "QualityDropDown"), fills the list with
  // the engine's level names, applies the stored level and selects it in the list.
  void onCreate() override;
  void onFirstRun() override { HideGraphicsPanel(); }

  // Bound to the list's selection: applies, keeps and stores the level.
  void SetQuality(int qualityIndex);
  void ShowGraphicsPanel();
  void HideGraphicsPanel();

 private:
  void LoadState();
  // Applies `index` to the engine; an index outside the engine's list is clamped (logged).
  int apply(int index);

  Ref<CanvasGroup> canvasGroup;
  Ref<Dropdown> dropdown;
  const std::string QUALITY_INDEX = "Quality Index";
  int qualityIndex = 0;
};

}  // namespace sky
