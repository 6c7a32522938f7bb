/*
 * Turns SDL events and device state into the engine's Input. The constructor loads the bindings
 * and resolves controller names to SDL numbers once. Each poll then drains the event queue, which
 * updates keyboard, mouse, touches and the set of open controllers, and only afterwards derives
 * the virtual axes and buttons from them. That order lets a key pressed in this frame's events
 * move its axis in the same frame. Window and app changes go out through optional callbacks, and a
 * quit is recorded for the owner to ask about.
 */
#include "engine/app/sdl_platform.h"

#include <SDL.h>

#include <cmath>
#include <string>

#include "engine/core/log.h"

namespace sky {

namespace {

// SDL key codes to the engine's key names; letters and digits are mapped by code below.
struct KeyName {
  SDL_Keycode code;
  const char* name;
};
// keyName searches this after its computed ranges; a key found in neither has no engine name.
constexpr KeyName kKeys[] = {
    {SDLK_UP, "UpArrow"},
    {SDLK_DOWN, "DownArrow"},
    {SDLK_LEFT, "LeftArrow"},
    {SDLK_RIGHT, "RightArrow"},
    {SDLK_SPACE, "Space"},
    {SDLK_RETURN, "Return"},
    {SDLK_ESCAPE, "Escape"},
    {SDLK_TAB, "Tab"},
    {SDLK_BACKSPACE, "Backspace"},
    {SDLK_DELETE, "Delete"},
    {SDLK_INSERT, "Insert"},
    {SDLK_HOME, "Home"},
    {SDLK_END, "End"},
    {SDLK_PAGEUP, "PageUp"},
    {SDLK_PAGEDOWN, "PageDown"},
    {SDLK_LSHIFT, "LeftShift"},
    {SDLK_RSHIFT, "RightShift"},
    {SDLK_LCTRL, "LeftControl"},
    {SDLK_RCTRL, "RightControl"},
    {SDLK_LALT, "LeftAlt"},
    {SDLK_RALT, "RightAlt"},
    {SDLK_CAPSLOCK, "CapsLock"},
    {SDLK_MINUS, "Minus"},
    {SDLK_EQUALS, "Equals"},
    {SDLK_LEFTBRACKET, "LeftBracket"},
    {SDLK_RIGHTBRACKET, "RightBracket"},
    {SDLK_BACKSLASH, "Backslash"},
    {SDLK_SEMICOLON, "Semicolon"},
    {SDLK_QUOTE, "Quote"},
    {SDLK_BACKQUOTE, "BackQuote"},
    {SDLK_COMMA, "Comma"},
    {SDLK_PERIOD, "Period"},
    {SDLK_SLASH, "Slash"},
    {SDLK_KP_ENTER, "KeypadEnter"},
    {SDLK_KP_PLUS, "KeypadPlus"},
    {SDLK_KP_MINUS, "KeypadMinus"},
};

std::string keyName(SDL_Keycode k) {
  // SDL's letter codes are the lower-case characters in order, so SDLK_c is two past SDLK_a and
  // gives "C".
  if (k >= SDLK_a && k <= SDLK_z) return std::string(1, static_cast<char>('A' + (k - SDLK_a)));
  if (k >= SDLK_0 && k <= SDLK_9) return std::string(1, static_cast<char>('0' + (k - SDLK_0)));
  if (k >= SDLK_F1 && k <= SDLK_F12) return "F" + std::to_string(1 + (k - SDLK_F1));
  if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return "Keypad" + std::to_string(1 + (k - SDLK_KP_1));
  // SDL places keypad 0 after keypad 9, so it falls outside the range above and needs its own
  // test.
  if (k == SDLK_KP_0) return "Keypad0";
  for (auto& e : kKeys)
    if (e.code == k) return e.name;
  // Empty tells handle to ignore the key.
  return {};
}

// Sticks rest a little off centre; below this they read 0.
constexpr float kDeadZone = 0.18f;

// Reads one stick axis as -1 to 1, and as exactly 0 inside the dead zone; updateDeviceAxes relies
// on that exact 0.
float stick(SDL_GameController* c, SDL_GameControllerAxis a) {
  const float v = SDL_GameControllerGetAxis(c, a) / 32767.0f;
  if (std::fabs(v) < kDeadZone) return 0.0f;
  // Rescales what lies beyond the dead zone so the value grows from 0 and does not jump to 0.18 at
  // its edge: a reading of 0.59 gives (0.59 - 0.18) / 0.82 = 0.5. The clamp is for the negative
  // end, where SDL's -32768 divides to slightly below -1.
  return std::clamp((v - std::copysign(kDeadZone, v)) / (1 - kDeadZone), -1.0f, 1.0f);
}

// A controller's trigger counts as pressed past about half its travel.
constexpr Sint16 kTriggerPressed = 16000;

}  // namespace

SdlPlatform::SdlPlatform(Input& input, Screen& screen, Log& log, const std::string& bindingsFile)
    : input_(input), screen_(screen), log_(log) {
  // Only a warning, as keyboard, mouse and touch work without controllers.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    log_.warning(std::string("game controllers unavailable: ") + SDL_GetError());
  input_.devicesAttached = true;
  InputBindings bindings;
  std::string error;
  if (!loadInputBindings(bindingsFile, bindings, error))
    log_.error(error + "; keys and game controllers drive nothing");
  // SDL answers -1 for an unknown name. It is logged once here and kept, and updateDeviceAxes
  // skips it.
  auto padName = [&](int value, const std::string& name) {
    if (value < 0) log_.error(bindingsFile + ": unknown game-controller input \"" + name + "\"");
    return value;
  };
  for (AxisBinding& a : bindings.axes) {
    // A binding without a controller axis also stays at -1, but with no error: keys alone drive
    // it.
    int pad = -1;
    if (!a.padAxis.empty())
      pad = padName(SDL_GameControllerGetAxisFromString(a.padAxis.c_str()), a.padAxis);
    // The binding is moved away here, so its controller axis name has to be resolved before this
    // line.
    axes_.push_back({std::move(a), pad});
  }
  for (ButtonBinding& b : bindings.buttons) {
    // From here the names are read through out.binding, because b has been moved from.
    Button out{std::move(b), {}, {}, false};
    for (const std::string& n : out.binding.padButtons)
      out.padButtons.push_back(padName(SDL_GameControllerGetButtonFromString(n.c_str()), n));
    for (const std::string& n : out.binding.padTriggers)
      out.padTriggers.push_back(padName(SDL_GameControllerGetAxisFromString(n.c_str()), n));
    buttons_.push_back(std::move(out));
  }
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // fingers arrive as touches, not as a mouse
  // The reverse direction is off too, or a mouse click would also arrive as a finger.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
}

SdlPlatform::~SdlPlatform() {
  for (auto& [id, c] : controllers_) SDL_GameControllerClose(c);
}

void SdlPlatform::openController(int deviceIndex) {
  // Joysticks that SDL has no controller mapping for are ignored.
  if (!SDL_IsGameController(deviceIndex)) return;
  SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
  if (!c) {
    log_.warning(std::string("could not open game controller: ") + SDL_GetError());
    return;
  }
  // A device index is only good for opening, while the removal event carries the instance id.
  // Keying the map by instance id lets that event find its controller.
  const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
  controllers_[id] = c;
  log_.info(std::string("game controller connected: ") +
            (SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "?"));
}

void SdlPlatform::poll(int windowWidth, int windowHeight, float pixelScale) {
  (void)windowWidth;
  SDL_Event e;
  while (SDL_PollEvent(&e)) handle(e, windowHeight, pixelScale);
  updateDeviceAxes();
}

void SdlPlatform::handle(const SDL_Event& e, int windowHeight, float pixelScale) {
  // Mouse events are in window coordinates, y down; the UI works in drawable pixels, y up.
  auto toPixels = [&](float x, float y) {
    return Vec2(x * pixelScale, (windowHeight - y) * pixelScale);
  };
  switch (e.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    case SDL_KEYDOWN:
      // The system's auto-repeat is dropped, so holding a key counts as one press and F11 toggles
      // once.
      if (!e.key.repeat) {
        const std::string n = keyName(e.key.keysym.sym);
        if (!n.empty()) input_.keyboard.press(n);
        if (e.key.keysym.sym == SDLK_F11 && onToggleFullscreen) onToggleFullscreen();
      }
      break;
    case SDL_KEYUP: {
      const std::string n = keyName(e.key.keysym.sym);
      if (!n.empty()) input_.keyboard.release(n);
      break;
    }
    case SDL_MOUSEMOTION:
      input_.mouse.moveTo(toPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      // Relative motion needs only its y sign flipped and no window height, as it has no origin.
      input_.mouse.addMovement(Vec2(e.motion.xrel, -e.motion.yrel) * pixelScale);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // Left is 0 and right is 1; the middle button and any extra ones all count as 2.
      const int b = e.button.button == SDL_BUTTON_LEFT    ? 0
                    : e.button.button == SDL_BUTTON_RIGHT ? 1
                                                          : 2;
      // The pointer moves first, so the press or release happens at the event's own position.
      input_.mouse.moveTo(toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      e.type == SDL_MOUSEBUTTONDOWN ? input_.mouse.press(b) : input_.mouse.release(b);
      break;
    }
    case SDL_MOUSEWHEEL:
      input_.mouse.addScroll(Vec2(e.wheel.x, e.wheel.y));
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Touch positions are 0..1 of the window, y down.
      const Vec2 p(e.tfinger.x * screen_.width, (1.0f - e.tfinger.y) * screen_.height);
      // Keeps the low 30 bits of SDL's 64-bit id, so the result is never negative and cannot meet
      // the mouse's pointer id of -1.
      const int id = static_cast<int>(e.tfinger.fingerId & 0x3fffffff);
      if (e.type == SDL_FINGERDOWN)
        input_.touches.begin(id, p);
      else if (e.type == SDL_FINGERMOTION)
        input_.touches.move(id, p);
      else
        input_.touches.end(id, p);
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
      openController(e.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      // A device that was never opened is not in the map, and its removal is ignored.
      if (auto it = controllers_.find(e.cdevice.which); it != controllers_.end()) {
        SDL_GameControllerClose(it->second);
        controllers_.erase(it);
        log_.info("game controller disconnected");
      }
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        // Minimizing can bring both events, and nothing here filters repeats, so onBackground must
        // accept the same value twice in a row.
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
          if (onBackground) onBackground(true);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
          if (onBackground) onBackground(false);
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          // The new size is in window units, which can differ from drawable pixels on high-density
          // displays.
          if (onResize) onResize(e.window.data1, e.window.data2);
          break;
      }
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      if (onBackground) onBackground(true);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      if (onBackground) onBackground(false);
      break;
    default:
      break;
  }
}

// Keys and pads write device axes every frame, so letting go reads 0 at once; the last
// controller with its stick off centre wins over the keys.
void SdlPlatform::updateDeviceAxes() {
  const Keyboard& k = input_.keyboard;
  VirtualInput& vi = input_.virtualInput;
  bool driving = false;
  for (const Axis& a : axes_) {
    float v = keyAxisValue(a.binding, k);
    // A resting stick reads 0 and leaves the key value alone, so plugging in a controller does not
    // disable the keys.
    if (a.padAxis >= 0)
      for (auto& [id, c] : controllers_)
        if (float s = stick(c, static_cast<SDL_GameControllerAxis>(a.padAxis)); s != 0)
          v = a.binding.padInverted ? -s : s;
    vi.setDeviceAxis(a.binding.name, v);
    // Only axes whose binding is marked as driving count, and only while off zero.
    driving |= a.binding.drives && v != 0;
  }
  // Buttons change only on edges, so an on-screen button held by a finger is not released.
  for (Button& b : buttons_) {
    // Keys and all controllers are joined into one state: letting go of the key while a bound
    // controller button is still down is not a release.
    bool held = keysHeld(b.binding, k);
    for (auto& [id, c] : controllers_) {
      for (int pb : b.padButtons)
        held |= pb >= 0 &&
                SDL_GameControllerGetButton(c, static_cast<SDL_GameControllerButton>(pb)) != 0;
      for (int t : b.padTriggers)
        held |= t >= 0 && SDL_GameControllerGetAxis(c, static_cast<SDL_GameControllerAxis>(t)) >
                              kTriggerPressed;
    }
    if (held != b.held) held ? vi.press(b.binding.name) : vi.release(b.binding.name);
    b.held = held;
  }
  // Worked out afresh each frame from the axes alone; buttons do not affect it.
  input_.devicesDriving = driving;
}

}  // namespace sky
