// What the flight model reads of the control settings (`Controls`, on the object tagged
// "ControlsPanel"): the layout in use with its constants A and C, and the inverted-pitch
// choice with its constant SI. The values are read through the component's field
// description (by the names `usedControlSetting`, `A`, `C`, `isAxisYInverted`, `SI`), so
// the helicopter needs nothing of the settings panel but those names.
#pragma once

#include "engine/core/component.h"

namespace sky {

class Scene;

struct ControlsSettings {
  int usedControlSetting = 1;  // layout A
  int A = 1;
  int C = 3;
  int isAxisYInverted = 0;  // NO
  int SI = 1;

  // Layouts A and C give the two-axis stick "Horizontal"; B and D "HorizontalB".
  bool readsHorizontalA() const { return usedControlSetting == A || usedControlSetting == C; }
  bool inverted() const { return isAxisYInverted == SI; }
};

class ControlsView {
 public:
  // Takes the `Controls` component of the object tagged "ControlsPanel"; false when the
  // scene holds none (then read() gives layout A, not inverted).
  bool find(Scene& scene);
  // The current values; a field the component does not describe keeps its default above.
  ControlsSettings read() const;
  bool found() const { return static_cast<bool>(controls_); }

 private:
  Ref<Component> controls_;
};

}  // namespace sky
