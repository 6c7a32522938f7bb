// csSceneChange: one on-screen button that switches between the two desktop control scenes,
// "MouseControl" and "KeyBoardControl". Placed in each of them, with the flag of its own
// scene set.
#pragma once

#include <string>

#include "engine/core/component.h"

namespace sky {

class csSceneChange : public Component {
  SKY_COMPONENT(csSceneChange)
 public:
  bool KeyBoard = true;  // this is the keyboard scene: the button leads to "MouseControl"
  bool Mouse = false;    // this is the mouse scene: the button leads to "KeyBoardControl"
  // The button's label, shared by every instance.
  static inline std::string st = "KeyBoard Type";

  static inline const std::string MOUSE_SCENE = "MouseControl";
  static inline const std::string KEYBOARD_SCENE = "KeyBoardControl";

  void describe(Fields& f) override;
  void onFirstRun() override;
  // Draws the button (x 0, y 250, 200 x 35 screen units from the top left).
  void onGui() override;
  // What the button does: loads the other scene (both, in this order, when both flags are
  // set, so the last one wins). Also callable by name from scripts.
  void ChangeScene();

 private:
  void Load(const std::string& scene);
};

}  // namespace sky
