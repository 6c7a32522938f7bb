// ControlsCard: the "how to fly" card. Shown by itself the first time a player reaches the
// level in the game's window (the settings store remembers "Controls Card Shown" once it is
// closed; headless and scripted runs never show it by themselves), and again
// whenever Show is called (the pause panel's help button). Its panel is a display group;
// Close hides it and remembers that the player has seen it.
#pragma once

#include "engine/core/component.h"

namespace sky {

class CanvasGroup;

class ControlsCard : public Component {
  SKY_COMPONENT(ControlsCard)
 public:
  static constexpr const char* SHOWN_KEY = "Controls Card Shown";
  Ref<CanvasGroup> panel;

  void describe(Fields& f) override;
  void onFirstRun() override;
  void Show();   // operation "Show"
  void Close();  // operation "Close"
  bool isShown() const;
};

}  // namespace sky
