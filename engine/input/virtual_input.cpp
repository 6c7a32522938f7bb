/*
 * Holds axes in two maps, one for registered controls and one for device values, and buttons in a
 * third. Handles carry a unique id, and a write or removal goes through when that id matches the
 * entry under the handle's name. Reading an axis tries the device value first and then the
 * registered one.
 */
#include "engine/input/virtual_input.h"

#include <algorithm>
#include <cmath>

namespace sky {

// Ids count up from 1, so a created handle is never empty. Nothing is stored until registerAxis.
VirtualAxis VirtualInput::createAxis(std::string_view name) {
  return VirtualAxis{std::string(name), nextId_++};
}

AxisRegistration VirtualInput::registerAxis(const VirtualAxis& axis) {
  if (axis.empty() || axis.name.empty()) return AxisRegistration::Refused;
  auto it = axes_.find(axis.name);
  if (it == axes_.end()) {
    axes_.emplace(axis.name, AxisEntry{axis.id, 0.0f});
    return AxisRegistration::Added;
  }
  // Registering the current holder again keeps its value instead of resetting it to 0.
  if (it->second.id == axis.id) return AxisRegistration::Added;
  it->second = AxisEntry{axis.id, 0.0f};
  return AxisRegistration::Replaced;
}

// If axis 1 and then axis 2 register as "Steer", the entry carries id 2 and axis 1 gets nullptr
// here.
const VirtualInput::AxisEntry* VirtualInput::entryOf(const VirtualAxis& axis) const {
  if (axis.empty()) return nullptr;
  auto it = axes_.find(axis.name);
  return it != axes_.end() && it->second.id == axis.id ? &it->second : nullptr;
}

bool VirtualInput::isRegistered(const VirtualAxis& axis) const { return entryOf(axis) != nullptr; }

bool VirtualInput::setAxisValue(const VirtualAxis& axis, float value) {
  if (entryOf(axis) == nullptr) return false;
  axes_.find(axis.name)->second.value = std::isfinite(value) ? value : 0.0f;
  return true;
}

bool VirtualInput::removeAxis(const VirtualAxis& axis) {
  if (entryOf(axis) == nullptr) return false;
  axes_.erase(axes_.find(axis.name));
  return true;
}

// A device value of 0 counts as no input: device 0 with a stick at 0.5 reads 0.5, while device -1
// reads -1.
float VirtualInput::axisValue(std::string_view name) const {
  if (auto d = deviceAxes_.find(name); d != deviceAxes_.end() && d->second != 0.0f)
    return d->second;
  auto it = axes_.find(name);
  return it == axes_.end() ? 0.0f : it->second.value;
}

void VirtualInput::setDeviceAxis(std::string_view name, float value) {
  // Must come before the clamp, which would let NaN through.
  if (!std::isfinite(value)) value = 0.0f;
  value = std::clamp(value, -1.0f, 1.0f);
  auto it = deviceAxes_.find(name);
  if (it == deviceAxes_.end()) {
    // A device axis gets no entry until it first leaves zero; from then on zeros are stored, so
    // that a released key stops counting.
    if (value == 0.0f) return;
    deviceAxes_.emplace(std::string(name), value);
  } else {
    it->second = value;
  }
}

float VirtualInput::deviceAxis(std::string_view name) const {
  auto d = deviceAxes_.find(name);
  return d == deviceAxes_.end() ? 0.0f : d->second;
}

bool VirtualInput::axisExists(std::string_view name) const { return axes_.contains(name); }

// The first press of a name creates its button; release() ignores unknown names.
void VirtualInput::press(std::string_view name) {
  auto it = buttons_.find(name);
  if (it == buttons_.end()) it = buttons_.emplace(std::string(name), ButtonState{}).first;
  it->second.press();
}

void VirtualInput::release(std::string_view name) {
  auto it = buttons_.find(name);
  if (it != buttons_.end()) it->second.release();
}

const ButtonState* VirtualInput::button(std::string_view name) const {
  auto it = buttons_.find(name);
  return it == buttons_.end() ? nullptr : &it->second;
}

bool VirtualInput::buttonHeld(std::string_view name) const {
  const ButtonState* b = button(name);
  return b != nullptr && b->held;
}

bool VirtualInput::buttonWentDown(std::string_view name) const {
  const ButtonState* b = button(name);
  return b != nullptr && b->wentDown;
}

bool VirtualInput::buttonWentUp(std::string_view name) const {
  const ButtonState* b = button(name);
  return b != nullptr && b->wentUp;
}

// Axis values are not cleared, so a stick held still keeps its value without being set again.
void VirtualInput::beginFrame() {
  for (auto& [name, state] : buttons_) state.beginFrame();
}

}  // namespace sky
