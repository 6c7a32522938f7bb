// The on-screen stick. It follows the finger within `MovementRange` pixels of its base
// (`parentObject`) and publishes its displacement, -1..1 per axis, as named virtual axes.
// Lives on a screen-space canvas, where pointer and object positions are both pixels.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/input/virtual_input.h"
#include "engine/ui/pointer.h"

namespace sky {

class Joystick : public Component, public PointerHandler {
  SKY_COMPONENT(Joystick)
 public:
  enum AxisOption : int32_t { Both = 0, OnlyHorizontal = 1, OnlyVertical = 2 };

  int MovementRange = 100;
  AxisOption axesToUse = Both;
  std::string horizontalAxisName = "Horizontal";
  std::string verticalAxisName = "Vertical";
  Ref<GameObject> parentObject;

  void describe(Fields& f) override;
  void onEnable() override { CreateVirtualAxes(); }
  void onDisable() override;
  void onFirstRun() override;

  void onPointerDown(const PointerEvent& data) override;
  void onPointerUp(const PointerEvent& data) override;
  void onDrag(const PointerEvent& data) override;

 private:
  void CreateVirtualAxes();
  void UpdateVirtualAxes(Vec3 value);
  Vec3 baseCentre() const;
  float screenRange() const;
  VirtualInput* virtualInput() const;

  Vec3 m_StartPos{0, 0, 0};
  bool m_UseX = false;
  bool m_UseY = false;
  VirtualAxis m_HorizontalVirtualAxis;
  VirtualAxis m_VerticalVirtualAxis;
};

}  // namespace sky
