// A helicopter thrown on its side in the keyboard layout, where pitch and roll never level
// by themselves: the level's recovery levels it once the player lets go, never while the
// pitch is still held, and at once on the level key.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/scenario.h"

namespace sky::test {

namespace {

const char* kUp = "tag=Player:Transform.eulerAngles";

// Degrees away from upright of Euler angles (x pitch, z roll) as the probe reports them.
float tilt(const Json& euler) {
  auto wrap = [](float a) { return std::abs(a > 180 ? a - 360 : a); };
  return std::max(wrap(euler[0].get<float>()), wrap(euler[2].get<float>()));
}

Scenario tumble(const char* afterRelease) {
  Scenario s;
  s.scene = "KeyBoardControl";
  s.frames = 1000;
  std::string script = R"([
    {"frame": 10, "key": "Space", "state": "down"},
    {"frame": 150, "key": "W", "state": "down"},
    {"frame": 150, "key": "Q", "state": "down"},
    {"frame": 450, "key": "Q", "state": "up"},
    {"frame": 450, "key": "Space", "state": "up"})";
  script += afterRelease;
  script += "]";
  s.script = Json::parse(script);
  s.trace = {kUp};
  return s;
}

}  // namespace

TEST(TumbleRecovery, LevelsAHelicopterLeftOnItsSideOnlyOnceThePlayerLetsGo) {
  struct Case {
    const char* name;
    const char* afterRelease;
    bool levelledBy700, levelledAtEnd;
  };
  const Case cases[] = {
      {"let go", R"(, {"frame": 450, "key": "W", "state": "up"})", false, true},
      {"pitch held", "", false, false},
      {"level key", R"(, {"frame": 450, "key": "W", "state": "up"},
                        {"frame": 520, "key": "R", "state": "down"},
                        {"frame": 521, "key": "R", "state": "up"})",
       true, true},
  };
  for (const Case& c : cases) {
    ScenarioResult r = tumble(c.afterRelease).run();
    ASSERT_EQ(r.error, "") << c.name;
    EXPECT_GT(tilt(r.at(449, kUp)), 60) << c.name << ": the manoeuvre tipped it over";
    EXPECT_EQ(tilt(r.at(700, kUp)) < 15, c.levelledBy700) << c.name;
    EXPECT_EQ(tilt(r.at(999, kUp)) < 5, c.levelledAtEnd) << c.name;
  }
}

}  // namespace sky::test
