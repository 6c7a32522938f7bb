// StickLook: a game controller's right stick looks around like a drag on the touch field.
// Every frame, after the field's own step (it sits after FixedTouchField on the same
// object), the stick's deflection times `pixelsPerSecond` x the real frame time is added
// to TouchField.TouchDist, unless a finger or the mouse is pressing the field.
#pragma once

#include "engine/core/component.h"
#include "game/cameras/fixed_touch_field.h"

namespace sky {

class StickLook : public Component {
  SKY_COMPONENT(StickLook)
 public:
  static constexpr const char* kAxisX = "RightStickX";  // as content/bindings.json names them
  static constexpr const char* kAxisY = "RightStickY";

  Ref<FixedTouchField> TouchField;
  float pixelsPerSecond = 700;  // drag equal to a full deflection

  void describe(Fields& f) override;
  void onFrame() override;
};

}  // namespace sky
