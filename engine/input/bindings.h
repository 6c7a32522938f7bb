// Which keys and game-controller inputs drive which virtual axes and buttons. The game
// keeps them as data (content/bindings.json); the desktop platform reads the file and
// publishes the axes and buttons every frame:
//   {"axes": [{"name": AXIS, "keys": [[MINUS_KEY, PLUS_KEY], ...],
//              "padAxis": PAD_AXIS, "padInverted": false, "drives": true}, ...],
//    "buttons": [{"name": BUTTON, "keys": [KEY, ...], "padButtons": [PAD_BUTTON, ...],
//                 "padTriggers": [PAD_AXIS, ...]}, ...]}
// Keys are Keyboard names ("W", "LeftShift"); pad names are SDL's game-controller names
// ("leftx", "righty", "righttrigger"; "a", "y"). An axis is the sum of its key pairs
// (-1..1), replaced by its pad axis wherever a stick is off centre; a button is held while
// any of its keys, pad buttons or pressed-in triggers is. An axis that "drives" (the default)
// counts towards Input::devicesDriving while it is off zero.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace sky {

class Keyboard;

struct AxisBinding {
  std::string name;
  std::vector<std::pair<std::string, std::string>> keys;  // (towards -1, towards +1)
  std::string padAxis;                                    // empty: none
  bool padInverted = false;                               // e.g. a stick's y, up is +1
  bool drives = true;
};

struct ButtonBinding {
  std::string name;
  std::vector<std::string> keys;
  std::vector<std::string> padButtons;
  std::vector<std::string> padTriggers;
};

struct InputBindings {
  std::vector<AxisBinding> axes;
  std::vector<ButtonBinding> buttons;
};

// Reads a bindings file. False, with `error` naming the file and the entry, for a file
// that is missing or malformed or names an unknown key; `out` is then left empty.
bool loadInputBindings(const std::string& file, InputBindings& out, std::string& error);
// The same from the file's text.
bool parseInputBindings(const std::string& text, const std::string& file, InputBindings& out,
                        std::string& error);

// The keyboard's value of an axis: its key pairs summed, held to -1..1.
float keyAxisValue(const AxisBinding& axis, const Keyboard& keyboard);
// True while any key of the button is held.
bool keysHeld(const ButtonBinding& button, const Keyboard& keyboard);

}  // namespace sky
