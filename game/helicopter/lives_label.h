// LivesLabel: shows the lives left (csHellicopterHealth::currentLives) on the Text of its
// own object in the head-up display, as "Lives:  N". The text is rewritten only when the
// count changes.
#pragma once

#include <limits>

#include "engine/core/component.h"

namespace sky {

class Text;

class LivesLabel : public Component {
  SKY_COMPONENT(LivesLabel)
 public:
  static inline const std::string PREFIX = "Lives:  ";

  void onCreate() override;
  void onFrame() override;

 private:
  Ref<Text> text;
  int shown_ = std::numeric_limits<int>::min();  // nothing shown yet
};

}  // namespace sky
