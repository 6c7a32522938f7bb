// FPScounter, on the frame-rate label: every frame while enabled, shows the rate of the last
// real (unscaled) frame, truncated: "FPS:  62" for a frame of 0.016 s.
#pragma once

#include "engine/core/component.h"
#include "engine/ui/graphics.h"

namespace sky {

class FPScounter : public Component {
  SKY_COMPONENT(FPScounter)
 public:
  void describe(Fields& f) override;
  void onFirstRun() override;
  void onFrame() override;

 private:
  Ref<Text> text;
  int avgFrameRate = 0;
};

}  // namespace sky
