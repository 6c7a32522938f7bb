// BackToMenu: in a level, Escape leaves for the main menu (when the project has one). It
// sits in the level scenes, so a pause panel can take its place there.
//
// Fields: "key" ("Escape"), "menuScene" ("Main_Menu").
#pragma once

#include <string>

#include "engine/core/component.h"

namespace sky {

class BackToMenu : public Component {
  SKY_COMPONENT(BackToMenu)
 public:
  void describe(Fields& f) override;
  void onFrame() override;

  std::string key = "Escape";
  std::string menuScene;  // Scenes::MAIN_MENU unless set
};

}  // namespace sky
