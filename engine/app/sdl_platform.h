// The desktop's devices: SDL events into the engine's Input, and the keyboard and game
// controllers into the same virtual axes and buttons the on-screen controls publish.
//
// Called once per frame by the windowed app (as the first engine system of the frame):
// drains SDL's event queue. The mouse's left button acts as a finger on the touch UI
// (pointer id -1); real touch screens deliver each finger under its own id.
//
// Which keys and controller inputs drive which virtual axes and buttons is the game's
// data: a bindings file (see engine/input/bindings.h) read when the platform is made.
// Controllers are opened when plugged in and closed when removed. F11 asks for the
// window's fullscreen switch.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/screen.h"
#include "engine/input/bindings.h"
#include "engine/input/input.h"

union SDL_Event;
struct _SDL_GameController;

namespace sky {

class Log;

class SdlPlatform {
 public:
  // A bindings file that cannot be read is logged; keys and controllers then drive
  // nothing, and the on-screen controls still work.
  SdlPlatform(Input& input, Screen& screen, Log& log, const std::string& bindingsFile);
  ~SdlPlatform();

  // Drains the event queue into Input. `windowHeight` is in the same units as mouse events.
  void poll(int windowWidth, int windowHeight, float pixelScale);

  bool quitRequested() const { return quit_; }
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
  // Bindings with their pad names resolved; -1 for a name SDL does not know.
  struct Axis {
    AxisBinding binding;
    int padAxis = -1;
  };
  struct Button {
    ButtonBinding binding;
    std::vector<int> padButtons, padTriggers;
    bool held = false;
  };
  std::vector<Axis> axes_;
  std::vector<Button> buttons_;
};

}  // namespace sky
