// SideScenes: the main menu's "More" list, which leads to the scenes of their own that show
// the kinematic helicopter's checkpoint course and the on-foot character. "ToggleList"
// shows or hides the list (a display group); "Open" loads one of the listed scenes by
// name. Names not in `scenes` are refused with a log line, so a button's argument can
// never load anything else.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/canvas.h"

namespace sky {

class SideScenes : public Component {
  SKY_COMPONENT(SideScenes)
 public:
  static inline const std::string HELICOPTER_COURSE = "HelicopterCourse";
  static inline const std::string ON_FOOT = "OnFoot";

  std::vector<std::string> scenes{HELICOPTER_COURSE, ON_FOOT};
  Ref<CanvasGroup> list;  // hidden until "More" is pressed

  void describe(Fields& f) override;
  void onFirstRun() override;
  void ToggleList();
  void Open(std::string scene);

 private:
  bool shown_ = false;
};

}  // namespace sky
