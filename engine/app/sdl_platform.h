// The desktop's devices: SDL events into the engine's Input, and the keyboard and game
// controllers into the same virtual axes and buttons the on-screen controls publish.
//
// Called once per frame by the windowed app (as the first engine system of the frame):
// drains SDL's event queue. The mouse's left button acts as a finger on the touch UI
// (pointer id -1); real touch screens deliver each finger under its own id.
//
// Keyboard layout (also in the README; the desktop scenes use the same keys):
//   Space / Left Shift  "Vertical"    climb / descend (climbing starts the engine)
//   A / D, ← / →        "Horizontal" and "HorizontalB"   turn left / right
//   W / S, ↑ / ↓        "VerticalB"   the pitch stick up / down
//   F, Left Ctrl, Enter "Fire1"       fire
// (T, the helicopter's own engine key, switches the engine.)
// Game controller: left stick = "Horizontal"/"HorizontalB" and "Vertical" (up is up),
// right stick Y = "VerticalB", A or right trigger = "Fire1",
// Y = "TurnOn", Start = "Pause"; the right stick also as it is, "RightStickX" and "RightStickY" (up
// is up). Controllers are opened when plugged in and closed when removed.
#pragma once

#include <functional>
#include <map>

#include "engine/core/screen.h"
#include "engine/input/input.h"

union SDL_Event;
struct _SDL_GameController;

namespace sky {

class Log;

class SdlPlatform {
 public:
  static constexpr const char* kRightStickX = "RightStickX";
  static constexpr const char* kRightStickY = "RightStickY";

  SdlPlatform(Input& input, Screen& screen, Log& log);
  ~SdlPlatform();

  // Drains the event queue into Input. `windowHeight` is in the same units as mouse events.
  void poll(int windowWidth, int windowHeight, float pixelScale);

  bool quitRequested() const { return quit_; }
  // True while a game controller or the keyboard layout drove an axis this frame: the
  // on-screen sticks fade out meanwhile.
  bool deviceDriving() const { return deviceDriving_; }
  // Focus lost or app sent to the background (true), back (false).
  std::function<void(bool inBackground)> onBackground;
  std::function<void(int w, int h)> onResize;
  std::function<void()> onToggleFullscreen;

 private:
  void handle(const SDL_Event& e, int windowHeight, float pixelScale);
  void updateDeviceAxes();
  void openController(int deviceIndex);

  Input& input_;
  Screen& screen_;
  Log& log_;
  std::map<int, _SDL_GameController*> controllers_;  // by instance id
  bool quit_ = false;
  bool deviceDriving_ = false;
  bool fireHeld_ = false;
  bool pauseHeld_ = false;
  bool turnOnHeld_ = false;
};

}  // namespace sky
