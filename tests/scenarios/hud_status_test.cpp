// What the HUD tells the player about the weapon and the engine, in a scripted start of the
// level: the reload ring and the rounds left on the fire button, the missiles left in a
// missile mode, the engine button's icon colour as the engine starts, and the power sign
// that blinks on the engine button while the engine is off.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/scenario.h"

namespace sky::test {

namespace {
const char* kRing = "name=ReloadRing:Image.fillAmount";
const char* kRingColour = "name=ReloadRing:Image.colour";
const char* kLabel = "name=AmmoLabel:Text.text";
const char* kEngine = "name=EngineIcon:Image.colour";
}  // namespace

TEST(HudStatus, TheRingEmptiesWithTheMagazineAndSweepsBackOverTheReload) {
  Scenario s;
  s.frames = 300;
  s.script = Json::parse(R"([
    {"frame": 10, "axis": "Vertical", "value": 1},
    {"frame": 70, "axis": "Vertical", "value": 0},
    {"frame": 100, "button": "Fire1", "state": "down"},
    {"frame": 200, "button": "Fire1", "state": "up"}
  ])");
  s.trace = {kRing, kRingColour, kLabel, kEngine};
  ScenarioResult r = s.run();
  ASSERT_EQ(r.error, "");

  // Before the first shot: a full magazine; the engine icon is off, then starting, then on.
  EXPECT_FLOAT_EQ(r.at(5, kRing).get<float>(), 1.0f);
  EXPECT_EQ(r.at(5, kLabel), "30");
  const Json off = r.at(5, kEngine), starting = r.at(15, kEngine), on = r.at(95, kEngine);
  EXPECT_NE(off, starting);
  EXPECT_NE(starting, on);
  EXPECT_NE(off, on);

  // Firing spends rounds: the label counts down and the ring follows it.
  const int left = std::stoi(r.at(140, kLabel).get<std::string>());
  EXPECT_LT(left, 30);
  EXPECT_NEAR(r.at(140, kRing).get<float>(), left / 30.0f, 1e-5);

  // The empty magazine reloads for 1.5 s: the ring sweeps up in the reload colour, then the
  // magazine is full again in the ready colour.
  long reloadStart = -1;
  for (long f = 100; f < 300 && reloadStart < 0; ++f)
    if (r.at(f, kRingColour) != r.at(5, kRingColour)) reloadStart = f;
  ASSERT_GT(reloadStart, 0) << "the magazine never ran dry";
  const float early = r.at(reloadStart + 10, kRing).get<float>();
  const float late = r.at(reloadStart + 70, kRing).get<float>();
  EXPECT_LT(early, late);
  EXPECT_NEAR(late, 71.0f / 60.0f / 1.5f, 0.02f);  // 71 frames of the 90 the reload takes
  EXPECT_EQ(r.at(reloadStart + 100, kRingColour), r.at(5, kRingColour));
}

TEST(HudStatus, AMissileModeShowsTheMissilesLeft) {
  Scenario s;
  s.frames = 40;
  s.script = Json::parse(R"([
    {"frame": 20, "call": "PlayerRespawn:ShootingMod.ChangeShotMod", "args": []}
  ])");
  s.trace = {kLabel, kRing};
  ScenarioResult r = s.run();
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.at(10, kLabel), "30");
  EXPECT_EQ(r.at(30, kLabel), "40");
  EXPECT_FLOAT_EQ(r.at(30, kRing).get<float>(), 1.0f);  // four slots ready
}

TEST(HudStatus, ThePowerSignBlinksWhileTheEngineIsOffAndStaysLitOnceItRuns) {
  const char* kAlpha = "name=PowerSign:CanvasGroup.alpha";
  const char* kSprite = "name=PowerSign:Image.sprite";
  const char* kOff = "name=PowerSign:LightSigns.isSettingLightSign";
  Scenario s;
  s.frames = 160;
  s.script = Json::parse(R"([
    {"frame": 70, "axis": "Vertical", "value": 1},
    {"frame": 90, "axis": "Vertical", "value": 0}
  ])");
  s.trace = {kAlpha, kSprite, kOff, kEngine};
  ScenarioResult r = s.run();
  ASSERT_EQ(r.error, "");

  // Engine off: the off picture, fading down to about 0.2 and back up, a step a frame.
  EXPECT_EQ(r.at(5, kOff), true);
  EXPECT_EQ(r.at(5, kSprite), "power_off");
  float lowest = 1, highest = 0;
  for (long f = 5; f < 70; ++f) {
    const float a = r.at(f, kAlpha).get<float>();
    lowest = std::min(lowest, a);
    highest = std::max(highest, a);
  }
  EXPECT_NEAR(lowest, 0.2f, 0.031f);
  EXPECT_GT(highest, 0.9f);
  EXPECT_NE(r.at(40, kAlpha), r.at(41, kAlpha));
  // Once the engine is started the sign shows the on picture, fully opaque, and holds still.
  const long started = 100;
  ASSERT_NE(r.at(started, kEngine), r.at(5, kEngine)) << "the engine did not start";
  for (long f = started; f < 160; ++f) {
    EXPECT_EQ(r.at(f, kOff), false) << f;
    EXPECT_EQ(r.at(f, kSprite), "power_on") << f;
    EXPECT_FLOAT_EQ(r.at(f, kAlpha).get<float>(), 1.0f) << f;
  }
}

}  // namespace sky::test
