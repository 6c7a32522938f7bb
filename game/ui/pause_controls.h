// PauseControls, beside PauseManager on the level's pause canvas: the keys that pause and
// resume besides the display's pause button (Escape, P and a game controller's Start,
// which the platform publishes as the virtual button "Pause"), and the pause a player finds
// on coming back after the window lost its focus. Nothing reacts while a quit is under way
// (the pause panel is shown but inert).
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"

namespace sky {

class PauseManager;

class PauseControls : public Component {
  SKY_COMPONENT(PauseControls)
 public:
  std::vector<std::string> keys{"Escape", "P"};
  std::string padButton = "Pause";

  void describe(Fields& f) override;
  void onCreate() override;
  // Reads this frame's keys; runs at a time scale of 0 too.
  void onFrame() override;

 private:
  bool quitting() const;
  Ref<PauseManager> pauseManager;
};

}  // namespace sky
