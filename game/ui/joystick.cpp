#include "game/ui/joystick.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/input/input.h"

namespace sky {

void Joystick::describe(Fields& f) {
  Component::describe(f);
  f.field("MovementRange", MovementRange);
  f.field("axesToUse", axesToUse);
  f.field("horizontalAxisName", horizontalAxisName);
  f.field("verticalAxisName", verticalAxisName);
  f.field("parentObject", parentObject);
}

VirtualInput* Joystick::virtualInput() const {
  auto* in = engine().find<Input>();
  return in ? &in->virtualInput : nullptr;
}

// Without a base the stick measures from where it stands.
Vec3 Joystick::baseCentre() const {
  return parentObject ? parentObject->transform().position() : transform().position();
}

void Joystick::CreateVirtualAxes() {
  m_UseX = axesToUse == Both || axesToUse == OnlyHorizontal;
  m_UseY = axesToUse == Both || axesToUse == OnlyVertical;
  VirtualInput* vi = virtualInput();
  if (!vi) return;
  if (m_UseX) {
    m_HorizontalVirtualAxis = vi->createAxis(horizontalAxisName);
    vi->registerAxis(m_HorizontalVirtualAxis);
  }
  if (m_UseY) {
    m_VerticalVirtualAxis = vi->createAxis(verticalAxisName);
    vi->registerAxis(m_VerticalVirtualAxis);
  }
}

void Joystick::onDisable() {
  VirtualInput* vi = virtualInput();
  if (!vi) return;
  if (!m_HorizontalVirtualAxis.empty()) vi->removeAxis(m_HorizontalVirtualAxis);
  if (!m_VerticalVirtualAxis.empty()) vi->removeAxis(m_VerticalVirtualAxis);
  m_HorizontalVirtualAxis = {};
  m_VerticalVirtualAxis = {};
}

void Joystick::onFirstRun() { m_StartPos = baseCentre(); }

// MovementRange is in the canvas's units; on a canvas scaled with the screen the knob
// travels that range times the scale in screen pixels.
float Joystick::screenRange() const {
  return static_cast<float>(MovementRange) * std::abs(transform().lossyScale().x);
}

void Joystick::onDrag(const PointerEvent& data) {
  m_StartPos = baseCentre();  // every drag, so a moved base is followed
  Vec3 offset(0, 0, 0);
  if (m_UseX) offset.x = std::trunc(data.position.x - m_StartPos.x);
  if (m_UseY) offset.y = std::trunc(data.position.y - m_StartPos.y);
  const float range = screenRange();
  if (glm::length(offset) > range && range > 0) offset = glm::normalize(offset) * range;
  transform().setPosition(m_StartPos + offset);
  UpdateVirtualAxes(m_StartPos + offset);  // the position just set, without a round trip
}

void Joystick::onPointerUp(const PointerEvent&) {
  m_StartPos = baseCentre();
  transform().setPosition(m_StartPos);
  UpdateVirtualAxes(m_StartPos);
}

void Joystick::onPointerDown(const PointerEvent&) {}

void Joystick::UpdateVirtualAxes(Vec3 value) {
  VirtualInput* vi = virtualInput();
  if (!vi) return;
  // A range of 0 would divide by zero: such a stick can only read 0.
  const float range = screenRange();
  const Vec3 d = range > 0 ? (value - m_StartPos) / range : Vec3(0);
  if (m_UseX) vi->setAxisValue(m_HorizontalVirtualAxis, d.x);
  if (m_UseY) vi->setAxisValue(m_VerticalVirtualAxis, d.y);
}

}  // namespace sky
