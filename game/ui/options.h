// Options, on the menu's options panel (which holds the controls, graphics and sound
// panels): shows and hides it. Hidden whenever the menu starts; its state is not stored.
#pragma once

#include "engine/core/component.h"
#include "engine/ui/canvas.h"

namespace sky {

class Options : public Component {
  SKY_COMPONENT(Options)
 public:
  void describe(Fields& f) override;
  void onCreate() override;
  void onFirstRun() override { HideOptionsPanel(); }

  void ShowOptionsPanel();
  void HideOptionsPanel();
  bool isShown() const { return canvasGroup && canvasGroup->alpha > 0; }

 private:
  Ref<CanvasGroup> canvasGroup;
};

}  // namespace sky
