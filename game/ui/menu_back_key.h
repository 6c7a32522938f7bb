// MenuBackKey, on the main menu: Escape closes the innermost open panel (the first shown
// one of `panels`, innermost listed first), as the panel's own close control would.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"

namespace sky {

class MenuBackKey : public Component {
  SKY_COMPONENT(MenuBackKey)
 public:
  std::vector<Ref<GameObject>> panels;  // each with a CanvasGroup
  std::string key = "Escape";

  void describe(Fields& f) override;
  void onFrame() override;
};

}  // namespace sky
