// Keyboard keys by name ("W", "Space", "LeftShift", "UpArrow", "F12", "7", ...).
//
// Names are exact (case-sensitive). The full list is keyNames(); "None" is the "no key"
// value of key fields and is never held. Unknown names read as not held, and a
// press/release of one is ignored (false returned) so the backend can report it.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "engine/input/button_state.h"

namespace sky {

class Keyboard {
 public:
  static constexpr int kKeyCount = 94;  // entries of keyNames()

  // Every key name the keyboard knows, in a fixed order.
  static std::span<const std::string_view> keyNames();
  // True for a name of keyNames() and for "None".
  static bool isKeyName(std::string_view name);

  // From the backend, between beginFrame() calls. False (and ignored) for unknown names.
  bool press(std::string_view name);
  bool release(std::string_view name);

  bool held(std::string_view name) const;
  bool wentDown(std::string_view name) const;  // only in the frame the key went down
  bool wentUp(std::string_view name) const;    // only in the frame the key went up

  // Called by Input::beginFrame, once per frame before new events.
  void beginFrame();

 private:
  const ButtonState* find(std::string_view name) const;
  std::array<ButtonState, kKeyCount> keys_{};
};

}  // namespace sky
