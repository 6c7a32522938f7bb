// The virtual-input registry: named axes and buttons that on-screen controls publish and
// the game reads by name ("Steer", "Jump").
//
// Axes. A control (the on-screen joystick) keeps a VirtualAxis handle:
//   onEnable:  axis = vi.createAxis("Steer"); vi.registerAxis(axis);
//   on drag:   vi.setAxisValue(axis, 0.5f);
//   onDisable: vi.removeAxis(axis);
// and the game reads vi.axisValue("Steer"). Rules:
// - A name that is not registered reads 0 (and axisExists is false): before any stick is
//   enabled, after it is removed, or for a misspelt name.
// - Registering under a name that is already registered replaces the older axis: the newest
//   registration is the one read. This is what a layout change needs, where the new sticks
//   are enabled before the old copies are removed at the end of the frame.
// - Only the axis that currently holds the name can set it or remove it; the replaced
//   axis's later writes and its removal (when its object goes away) are ignored, so it
//   cannot blank the stick that replaced it. Those calls return false.
// - A new registration starts at 0.
//
// Buttons are published by name: press(name) / release(name) from on-screen buttons (or a
// script); buttonHeld, buttonWentDown (only in the frame it went down) and buttonWentUp.
// A name never pressed reads as not held. Quick taps follow ButtonState's rule.
//
// Input::beginFrame calls beginFrame() once per frame before that frame's events.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/input/button_state.h"

namespace sky {

// A control's handle on one virtual axis. Plain data; an empty handle (id 0) does nothing.
struct VirtualAxis {
  std::string name;
  std::uint64_t id = 0;

  bool empty() const { return id == 0; }
};

enum class AxisRegistration {
  Added,     // the name was free (or this axis already held it)
  Replaced,  // another axis held the name; this one holds it now
  Refused,   // empty handle or empty name: nothing registered
};

class VirtualInput {
 public:
  // A new axis named `name`, not yet read by anyone until registered.
  VirtualAxis createAxis(std::string_view name);
  AxisRegistration registerAxis(const VirtualAxis& axis);
  // False when `axis` does not hold its name (never registered, removed or replaced).
  // A non-finite value is stored as 0.
  bool setAxisValue(const VirtualAxis& axis, float value);
  // Unregisters `axis`; false when it does not hold its name. It may be registered again.
  bool removeAxis(const VirtualAxis& axis);
  // True while `axis` holds its name.
  bool isRegistered(const VirtualAxis& axis) const;

  // Raw value; 0 when no such axis. A non-zero device value (see setDeviceAxis) wins.
  float axisValue(std::string_view name) const;
  bool axisExists(std::string_view name) const;

  void press(std::string_view button);
  void release(std::string_view button);
  bool buttonHeld(std::string_view button) const;
  bool buttonWentDown(std::string_view button) const;
  bool buttonWentUp(std::string_view button) const;

  // Keyboard and game-controller contributions, written by the platform every frame. They
  // need no registration and never displace an on-screen stick: while a device value is
  // non-zero it is what the game reads; at zero the stick's own value shows through.
  void setDeviceAxis(std::string_view name, float value);
  float deviceAxis(std::string_view name) const;

  void beginFrame();

 private:
  std::map<std::string, float, std::less<>> deviceAxes_;
  struct AxisEntry {
    std::uint64_t id;
    float value;
  };
  const AxisEntry* entryOf(const VirtualAxis& axis) const;
  const ButtonState* button(std::string_view name) const;

  std::uint64_t nextId_ = 1;
  std::map<std::string, AxisEntry, std::less<>> axes_;
  std::map<std::string, ButtonState, std::less<>> buttons_;
};

}  // namespace sky
