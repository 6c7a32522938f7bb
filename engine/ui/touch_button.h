// An on-screen button that feeds a named virtual button ("Jump"): held while a
// finger (or the mouse) is down on it. Releasing anywhere lets it go, as does disabling it.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/ui/pointer.h"

namespace sky {

class TouchButton : public Component, public PointerHandler {
  SKY_COMPONENT(TouchButton)
 public:
  std::string buttonName;

  void describe(Fields& f) override {
    Component::describe(f);
    f.field("buttonName", buttonName);
  }
  void onPointerDown(const PointerEvent&) override;
  void onPointerUp(const PointerEvent&) override;
  void onDisable() override;

 private:
  bool held_ = false;
};

}  // namespace sky
