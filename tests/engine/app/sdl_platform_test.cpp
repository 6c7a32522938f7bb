// Keys as the desktop platform hands them to the game's named axes (content/bindings.json). The
// pitch axis reads W and Up as the on-screen stick pulled down, which flies forward in the default
// setting.
#include "engine/app/sdl_platform.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/core/environment.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/input/input.h"

namespace sky {
namespace {

class Platform : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError(); }
  void TearDown() override { SDL_Quit(); }
  void key(SDL_Keycode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = code;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(code);
    SDL_PushEvent(&e);
  }
  float after(SDL_Keycode code, const char* axis) {
    input.beginFrame();
    key(code, true);
    platform.poll(1280, 720, 1.0f);
    const float v = input.virtualInput.axisValue(axis);
    input.beginFrame();
    key(code, false);
    platform.poll(1280, 720, 1.0f);
    return v;
  }
  Log log;
  Input input;
  Screen screen;
  SdlPlatform platform{input, screen, log, contentFolder() + "/bindings.json"};
};

TEST_F(Platform, KeysDriveTheAxesTheWayAKeyboardFlyerExpects) {
  struct Case {
    SDL_Keycode key;
    const char* axis;
    float value;
  };
  const Case cases[] = {
      {SDLK_w, "VerticalB", -1},     {SDLK_UP, "VerticalB", -1},  // forward: the stick pulled down
      {SDLK_s, "VerticalB", 1},      {SDLK_DOWN, "VerticalB", 1}, {SDLK_SPACE, "Vertical", 1},
      {SDLK_LSHIFT, "Vertical", -1}, {SDLK_a, "Horizontal", -1},  {SDLK_d, "Horizontal", 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(after(c.key, c.axis), c.value) << SDL_GetKeyName(c.key) << " on " << c.axis;
}

}  // namespace
}  // namespace sky
