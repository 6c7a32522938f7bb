// The game's own bindings (content/bindings.json): the desktop keys and controller inputs
// the README lists drive the helicopter's axes and buttons.
#include <gtest/gtest.h>

#include "engine/input/bindings.h"
#include "engine/input/keyboard.h"

namespace sky {
namespace {

struct Held {
  const char* key;
  const char* axis;
  float value;
};

TEST(GameBindings, KeysDriveTheHelicoptersAxes) {
  InputBindings b;
  std::string error;
  ASSERT_TRUE(loadInputBindings("content/bindings.json", b, error)) << error;
  auto axis = [&](const char* name) -> const AxisBinding* {
    for (const AxisBinding& a : b.axes)
      if (a.name == name) return &a;
    return nullptr;
  };
  const Held cases[] = {
      {"Space", "Vertical", 1},         {"LeftShift", "Vertical", -1},
      {"D", "Horizontal", 1},           {"A", "Horizontal", -1},
      {"RightArrow", "HorizontalB", 1}, {"LeftArrow", "HorizontalB", -1},
      {"W", "VerticalB", -1},           {"S", "VerticalB", 1},
      {"UpArrow", "VerticalB", -1},     {"DownArrow", "VerticalB", 1},
  };
  for (const Held& c : cases) {
    Keyboard k;
    k.press(c.key);
    const AxisBinding* a = axis(c.axis);
    ASSERT_NE(a, nullptr) << c.axis;
    EXPECT_EQ(keyAxisValue(*a, k), c.value) << c.key << " on " << c.axis;
  }
  ASSERT_NE(axis("Vertical"), nullptr);
  EXPECT_EQ(axis("Vertical")->padAxis, "lefty");
  EXPECT_TRUE(axis("Vertical")->padInverted);  // stick up climbs
  // W, Up and the right stick pushed up fly forward: the pitch axis reads them as the
  // on-screen stick pulled down.
  EXPECT_EQ(axis("VerticalB")->padAxis, "righty");
  EXPECT_FALSE(axis("VerticalB")->padInverted);
  EXPECT_EQ(axis("Horizontal")->padAxis, "leftx");
  // The pad's right stick as it is, for looking around; it does not fade the sticks.
  for (const char* look : {"RightStickX", "RightStickY"}) {
    ASSERT_NE(axis(look), nullptr) << look;
    EXPECT_TRUE(axis(look)->keys.empty());
    EXPECT_FALSE(axis(look)->drives);
  }
  EXPECT_EQ(axis("RightStickY")->padAxis, "righty");
  EXPECT_TRUE(axis("RightStickY")->padInverted);
}

TEST(GameBindings, FireTheEngineSwitchAndPause) {
  InputBindings b;
  std::string error;
  ASSERT_TRUE(loadInputBindings("content/bindings.json", b, error)) << error;
  ASSERT_EQ(b.buttons.size(), 3u);
  EXPECT_EQ(b.buttons[0].name, "Fire1");
  EXPECT_EQ(b.buttons[0].keys, (std::vector<std::string>{"F", "LeftControl", "Return"}));
  EXPECT_EQ(b.buttons[0].padButtons, std::vector<std::string>{"a"});
  EXPECT_EQ(b.buttons[0].padTriggers, std::vector<std::string>{"righttrigger"});
  EXPECT_EQ(b.buttons[1].name, "TurnOn");
  EXPECT_EQ(b.buttons[1].padButtons, std::vector<std::string>{"y"});
  EXPECT_EQ(b.buttons[2].name, "Pause");  // the pad's Start; the keys are the pause panel's
  EXPECT_EQ(b.buttons[2].padButtons, std::vector<std::string>{"start"});
}

}  // namespace
}  // namespace sky
