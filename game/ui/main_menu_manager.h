// MainMenuManager, on the menu's quit control: ends the program. The app leaves its frame
// loop at the end of the frame and closes the settings and services stores on the way out.
#pragma once

#include "engine/core/component.h"

namespace sky {

class MainMenuManager : public Component {
  SKY_COMPONENT(MainMenuManager)
 public:
  void describe(Fields& f) override;
  void Quit();
};

}  // namespace sky
