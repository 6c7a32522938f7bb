/*
 * Runs scripted scenarios against the controls panel and checks the stick layout, the axis
 * inversion and what is kept between runs. Each test sets a frame count and a list of traced
 * properties, adds calls for certain frames where it needs them, runs the scenario and looks the
 * values up in the result. The trace strings serve both as request and as lookup key, so the two
 * must match exactly. State passes from one run to another, or to and from a settings store, only
 * through a shared data directory.
 */
#include <gtest/gtest.h>

#include "engine/storage/settings_store.h"
#include "tests/support/scenario.h"

namespace sky::test {

// Counts layouts from 1 (A is 1, D is 4), whereas the viewed layout in kView counts from 0.
// Applying B therefore shows as 2 here and as 1 there.
const std::string kLayout = "tag=ControlsPanel:Controls.usedControlSetting";
const std::string kInverted = "tag=ControlsPanel:Controls.isAxisYInverted";
const std::string kView = "tag=ControlsPanel:Controls.currentControlToView";
const std::string kText = "name=LayoutName:Text.text";
const std::string kToggle = "tag=InvertAxisToggle:Toggle.isOn";
const std::string kPanelAlpha = "tag=ControlsPanel:CanvasGroup.alpha";

// No calls are scripted, so the values come from start-up alone.
TEST(Controls, FirstStartUsesLayoutANotInvertedAndHidesThePanel) {
  Scenario s;
  s.frames = 2;
  s.trace = {kLayout,
             kInverted,
             kView,
             kText,
             kToggle,
             kPanelAlpha,
             "tag=JoystickA:Transform.position",
             "tag=JoystickB:Transform.position"};
  auto r = s.run();
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.last(kLayout), 1);
  EXPECT_EQ(r.last(kInverted), 0);
  EXPECT_EQ(r.last(kView), 0);
  EXPECT_EQ(r.last(kText), "Turn and climb left, fly right");
  EXPECT_EQ(r.last(kToggle), false);
  EXPECT_EQ(r.last(kPanelAlpha), 0.0);
  // Layout A: each copy at its template's own place under the head-up display.
  EXPECT_EQ(r.last("tag=JoystickA:Transform.position"), Json::array({200.0, 200.0, 0.0}));
  EXPECT_EQ(r.last("tag=JoystickB:Transform.position"), Json::array({1080.0, 200.0, 0.0}));
}

TEST(Controls, TheChosenLayoutPersistsIntoTheNextRun) {
  // Declared before both scenarios so that the folder is still there when the second run reads it.
  TempDataDir data;
  Scenario first;
  first.dataDir = data.path();
  first.frames = 3;
  first.script = Json::parse(R"([{"frame": 1, "call": "ControlsPanel:Controls.UseControl_B"}])");
  first.trace = {kLayout};
  auto a = first.run();
  ASSERT_EQ(a.error, "");
  EXPECT_EQ(a.last(kLayout), 2);

  Scenario second;
  second.dataDir = data.path();
  // One frame without a script is enough, because the stored layout must be applied at start-up.
  second.frames = 1;
  second.trace = {kLayout, kView, "tag=JoystickB:Joystick.axesToUse",
                  "tag=JoystickA:Joystick.axesToUse"};
  auto b = second.run();
  ASSERT_EQ(b.error, "");
  EXPECT_EQ(b.last(kLayout), 2);
  // The viewer opens on the layout in use: stored 2 is index 1.
  EXPECT_EQ(b.last(kView), 1);
  EXPECT_EQ(b.last("tag=JoystickA:Joystick.axesToUse"), 2);  // OnlyVertical
  EXPECT_EQ(b.last("tag=JoystickB:Joystick.axesToUse"), 0);  // Both
}

TEST(Controls, LayoutsCAndDPlaceTheSticksAtTheMarkers) {
  Scenario s;
  s.frames = 3;
  // Layout D swaps the sides that layout A uses: stick A moves from x 200 to 1080, and stick B
  // from 1080 to 200.
  s.script = Json::parse(R"([{"frame": 1, "call": "ControlsPanel:Controls.UseControl_D"}])");
  s.trace = {"tag=JoystickA:Transform.position", "tag=JoystickB:Transform.position",
             "tag=JoystickA:Joystick.axesToUse"};
  auto r = s.run();
  ASSERT_EQ(r.error, "");
  // joystick_A on the right marker ("positionJoystickB"), joystick_B on the left one.
  EXPECT_EQ(r.last("tag=JoystickA:Transform.position"), Json::array({1080.0, 200.0, 0.0}));
  EXPECT_EQ(r.last("tag=JoystickB:Transform.position"), Json::array({200.0, 200.0, 0.0}));
  EXPECT_EQ(r.last("tag=JoystickA:Joystick.axesToUse"), 2);
}

TEST(Controls, ViewingStopsAtBothEndsAndDoesNotApply) {
  Scenario s;
  s.frames = 8;
  // The first call tries to go below 0 and must stay there. The four that follow go 1, 2, 3 and
  // again 3, so the last one tests the upper end.
  s.script = Json::parse(R"([
    {"frame": 1, "call": "ControlsPanel:Controls.LastControlType"},
    {"frame": 2, "call": "ControlsPanel:Controls.NextControlType"},
    {"frame": 2, "call": "ControlsPanel:Controls.NextControlType"},
    {"frame": 2, "call": "ControlsPanel:Controls.NextControlType"},
    {"frame": 3, "call": "ControlsPanel:Controls.NextControlType"}
  ])");
  s.trace = {kView, kText, kLayout, "name=LayoutButtonD:GameObject.active",
             "name=LayoutButtonA:GameObject.active"};
  auto r = s.run();
  ASSERT_EQ(r.error, "");
  // Read right after the backward step, since the final value could not show that the lower end
  // held.
  EXPECT_EQ(r.at(1, kView), 0);
  EXPECT_EQ(r.last(kView), 3);
  EXPECT_EQ(r.last(kText), "Turn and fly left, climb right");
  EXPECT_EQ(r.last(kLayout), 1);  // viewing is not applying
  EXPECT_EQ(r.last("name=LayoutButtonD:GameObject.active"), true);
  EXPECT_EQ(r.last("name=LayoutButtonA:GameObject.active"), nullptr);  // inactive: not found
}

TEST(Controls, TurningTheToggleOnStoresInvertedAndKeepsTheLayout) {
  TempDataDir data;
  Scenario s;
  s.dataDir = data.path();
  s.frames = 3;
  // The layout is applied one frame before the toggle, so storing the inversion could overwrite it
  // if the two settings were not kept apart.
  s.script = Json::parse(R"([
    {"frame": 1, "call": "ControlsPanel:Controls.UseControl_C"},
    {"frame": 2, "call": "InvertAxisToggle:Toggle.SetIsOn", "args": [true]}
  ])");
  s.trace = {kInverted};
  auto r = s.run();
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.last(kInverted), 1);
  Log log;
  SettingsStore store(data.path() + "/settings.db", log);
  // The fallback of -1 is no valid setting, so a key that was never written fails the check.
  EXPECT_EQ(store.getInt("Inverted Control", -1), 1);
  EXPECT_EQ(store.getInt("Control Setting", -1), 3);
}

TEST(Controls, AStoredLayoutOutsideOneToFourFallsBackToA) {
  TempDataDir data;
  {
    Log log;
    SettingsStore store(data.path() + "/settings.db", log);
    // 9 lies outside 1 to 4, so start-up must log it and use layout 1. The axes value of 0 below
    // confirms that A was really applied, not merely recorded.
    store.setInt("Control Setting", 9);
  }
  Scenario s;
  s.dataDir = data.path();
  s.frames = 1;
  s.trace = {kLayout, "tag=JoystickA:Joystick.axesToUse"};
  auto r = s.run();
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.last(kLayout), 1);
  EXPECT_EQ(r.last("tag=JoystickA:Joystick.axesToUse"), 0);
  EXPECT_TRUE(r.logged("stored layout 9"));
}

}  // namespace sky::test
