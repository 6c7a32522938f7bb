/*
 * Keeps one ButtonState per key in an array that runs parallel to a fixed table of names. A call
 * by name searches the table for the index, then presses, releases or reads the state there. A
 * name outside the table gives index -1, which the writers report as false and the queries read as
 * not held.
 */
#include "engine/input/keyboard.h"

#include <algorithm>

namespace sky {

namespace {

// The platform backend maps its key codes onto these names.
// clang-format off
constexpr std::string_view kNames[] = {
    // Letters
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R",
    "S", "T", "U", "V", "W", "X", "Y", "Z",
    // Digits of the main row
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    // Function keys
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    // Arrows and editing
    "UpArrow", "DownArrow", "LeftArrow", "RightArrow", "Space", "Return", "Escape", "Tab",
    "Backspace", "Delete", "Insert", "Home", "End", "PageUp", "PageDown",
    // Modifiers
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt", "CapsLock",
    // Punctuation
    "Minus", "Equals", "LeftBracket", "RightBracket", "Backslash", "Semicolon", "Quote",
    "BackQuote", "Comma", "Period", "Slash",
    // Keypad
    "Keypad0", "Keypad1", "Keypad2", "Keypad3", "Keypad4", "Keypad5", "Keypad6", "Keypad7",
    "Keypad8", "Keypad9", "KeypadEnter", "KeypadPlus", "KeypadMinus",
};
// clang-format on

constexpr std::string_view kNoKey = "None";

// Linear, case-sensitive search. The result also indexes `keys_`, so a name's place in the table
// is its key's slot.
int indexOf(std::string_view name) {
  const auto* it = std::find(std::begin(kNames), std::end(kNames), name);
  return it == std::end(kNames) ? -1 : static_cast<int>(it - std::begin(kNames));
}

}  // namespace

// Keeps each index from indexOf inside `keys_`, which is sized by kKeyCount.
static_assert(std::size(kNames) == Keyboard::kKeyCount, "update kKeyCount with the table");

std::span<const std::string_view> Keyboard::keyNames() { return kNames; }

// "None" is not in the table, so it is a valid name here while press("None") still returns false.
bool Keyboard::isKeyName(std::string_view name) { return name == kNoKey || indexOf(name) >= 0; }

bool Keyboard::press(std::string_view name) {
  const int i = indexOf(name);
  if (i < 0) return false;
  keys_[i].press();
  return true;
}

bool Keyboard::release(std::string_view name) {
  const int i = indexOf(name);
  if (i < 0) return false;
  keys_[i].release();
  return true;
}

// The pointer leads into `keys_`, so it lasts as long as the Keyboard and sees later changes.
const ButtonState* Keyboard::find(std::string_view name) const {
  const int i = indexOf(name);
  return i < 0 ? nullptr : &keys_[i];
}

bool Keyboard::held(std::string_view name) const {
  const ButtonState* k = find(name);
  return k != nullptr && k->held;
}

bool Keyboard::wentDown(std::string_view name) const {
  const ButtonState* k = find(name);
  return k != nullptr && k->wentDown;
}

bool Keyboard::wentUp(std::string_view name) const {
  const ButtonState* k = find(name);
  return k != nullptr && k->wentUp;
}

void Keyboard::beginFrame() {
  for (ButtonState& k : keys_) k.beginFrame();
}

}  // namespace sky
