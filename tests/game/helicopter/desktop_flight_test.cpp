// Flying from the desktop: the pitch axis that W and Up drive (the stick pulled down) flies
// forward in the default setting and backward when inverted; a helicopter thrown on its
// side in the keyboard layout, where pitch and roll never level by themselves, is levelled
// by the level's recovery once the player lets go, never while the pitch is still held,
// and at once on the level key.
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

TEST(DesktopFlight, ThePitchAxisOfWFliesForwardAndTheInvertToggleFlipsIt) {
  for (bool inverted : {false, true}) {
    TempDataDir data;
    Scenario s;
    s.dataDir = data.path();
    s.frames = 360;
    // Climb, then hold the pitch axis as W does (-1) for three seconds.
    std::string script = R"([
      {"frame": 10, "axis": "Vertical", "value": 1},
      {"frame": 140, "axis": "Vertical", "value": 0},
      {"frame": 150, "axis": "VerticalB", "value": -1})";
    if (inverted)
      script += R"(, {"frame": 1, "call": "InvertAxisToggle:Toggle.SetIsOn", "args": [true]})";
    s.script = Json::parse(script + "]");
    const char* kPos = "tag=Player:Transform.position";
    s.trace = {kPos};
    ScenarioResult r = s.run();
    ASSERT_EQ(r.error, "");
    const float dz = r.at(359, kPos)[2].get<float>() - r.at(150, kPos)[2].get<float>();
    if (inverted)
      EXPECT_LT(dz, -1.0f) << "inverted: the same key flies backward";
    else
      EXPECT_GT(dz, 1.0f) << "default: W flies forward (the helicopter faces +z)";
  }
}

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
