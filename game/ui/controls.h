// The controls panel: four joystick layouts and the inverted-pitch switch, both kept in
// the settings store ("Control Setting", "Inverted Control"), and the placement of the
// chosen layout's two joysticks on the head-up display. The flight model reads
// `usedControlSetting`, `isAxisYInverted` and the constants through the object tagged
// "ControlsPanel".
#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"

namespace sky {

class GlobalSoundsManager;

class Controls : public Component {
  SKY_COMPONENT(Controls)
 public:
  int A = 1, B = 2, C = 3, D = 4;
  int NO = 0, SI = 1;

  std::array<Ref<GameObject>, 4> controlTypesButton;
  std::array<std::string, 4> controlType;
  Ref<Text> textType;
  Ref<GameObject> areaSelection;
  int usedControlSetting = 0;
  int isAxisYInverted = 0;
  Ref<GameObject> joystick_A;
  Ref<GameObject> joystick_B;
  std::shared_ptr<Sprite> roundBackground;
  std::shared_ptr<Sprite> rectanguleBackground;

  void describe(Fields& f) override;
  void onCreate() override;
  void onFirstRun() override;

  void UseControl_A() { useControl(A); }
  void UseControl_B() { useControl(B); }
  void UseControl_C() { useControl(C); }
  void UseControl_D() { useControl(D); }
  void NextControlType();
  void LastControlType();
  void InvertAxisY();
  void ShowControlsPanel();
  void HideControlsPanel();

  int currentControlToViewForTest() const { return currentControlToView; }

 private:
  void LoadState();
  void SelectControlTypes(int usedControl);
  void useControl(int layout);
  void store();
  void showView(int index, bool active);

  bool isUsing_A = false, isUsing_B = false, isUsing_C = false, isUsing_D = false;
  int currentControlToView = 0;
  Ref<Toggle> axisToggle;
  const std::string CONTROL_SETTING = "Control Setting";
  const std::string INVERTED_CONTROL = "Inverted Control";
  Ref<CanvasGroup> canvasGroup;
  Ref<GameObject> HUDCanvasTransform;
  Ref<GameObject> positionJoystick_Left;
  Ref<GameObject> positionJoystick_Right;
  Ref<GlobalSoundsManager> globalSoundsManager;
};

}  // namespace sky
