// StickFade: the on-screen stick of this object (its CanvasGroup) fades while the keyboard
// or a game controller flies, and comes back when they let go. Only where a desktop
// platform feeds the input: headless runs leave the stick as it is.
//
// Fields: "fadedAlpha" (0.25, the alpha while a device drives), "rate" (8: the share of
// the way to the target covered per second of real time).
#pragma once

#include "engine/core/component.h"

namespace sky {

class StickFade : public Component {
  SKY_COMPONENT(StickFade)
 public:
  void describe(Fields& f) override;
  void onFrame() override;

  float fadedAlpha = 0.25f;
  float rate = 8.0f;
};

}  // namespace sky
