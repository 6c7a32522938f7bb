/*
 * Plays scripted pointer events against the on-screen sticks through Scenario, then checks the
 * axis values they publish and, in the first test, where the knob stands. Each test fills a script
 * keyed by frame, names the values to trace, runs once and reads the trace back by frame number. A
 * finger goes down on a stick's centre one frame before it is dragged, so the expected axis value
 * is the drag offset divided by the range of 100.
 */
#include <gtest/gtest.h>

#include "tests/support/scenario.h"

namespace sky::test {

// Layout A: joystick_A is a two-axis stick centred at (200, 200), range 100.
struct DragCase {
  // Offsets in pixels from the press point; knobX is the resulting position, so 50.9 is cut to 50,
  // giving an axis of 0.5 and a knob at 200 + 50 = 250.
  float dx, dy;
  double horizontal, vertical;
  double knobX;
};

TEST(Joystick, DragValuesAreTruncatedClampedAndZeroOnRelease) {
  const DragCase cases[] = {
      {250, 0, 1.0, 0.0, 300},    // past the range: the knob stops 100 out, the axis reads 1
      {50.9f, 0, 0.5, 0.0, 250},  // offsets are truncated to whole pixels
      {-30, 60, -0.3, 0.6, 170},
      {0, -400, 0.0, -1.0, 200},
  };
  for (const auto& c : cases) {
    Scenario s;
    // One more than the last frame read below, which is the release in frame 3.
    s.frames = 4;
    s.script = Json::array({
        {{"frame", 1}, {"pointer", "down"}, {"id", 3}, {"x", 200}, {"y", 200}},
        {{"frame", 2}, {"pointer", "drag"}, {"id", 3}, {"x", 200 + c.dx}, {"y", 200 + c.dy}},
        {{"frame", 3}, {"pointer", "up"}, {"id", 3}, {"x", 200 + c.dx}, {"y", 200 + c.dy}},
    });
    s.trace = {"axis=Horizontal", "axis=Vertical", "name=Stick:Transform.position"};
    auto r = s.run();
    ASSERT_EQ(r.error, "");
    SCOPED_TRACE(::testing::Message() << "drag " << c.dx << "," << c.dy);
    EXPECT_NEAR(r.at(2, "axis=Horizontal").get<double>(), c.horizontal, 1e-6);
    EXPECT_NEAR(r.at(2, "axis=Vertical").get<double>(), c.vertical, 1e-6);
    EXPECT_NEAR(r.at(2, "name=Stick:Transform.position")[0].get<double>(), c.knobX, 1e-4);
    // Compared exactly, since letting go must restore the rest values and not merely come near
    // them.
    EXPECT_EQ(r.at(3, "axis=Horizontal").get<double>(), 0.0);
    EXPECT_EQ(r.at(3, "axis=Vertical").get<double>(), 0.0);
    EXPECT_EQ(r.at(3, "name=Stick:Transform.position"), Json::array({200.0, 200.0, 0.0}));
  }
}

TEST(Joystick, AOneAxisStickMovesOnlyAlongY) {
  Scenario s;  // layout A: joystick_B publishes only "VerticalB"
  s.frames = 3;
  s.script = Json::parse(R"([
    {"frame": 1, "pointer": "down", "id": 1, "x": 1080, "y": 200},
    {"frame": 2, "pointer": "drag", "id": 1, "x": 1150, "y": 240}
  ])");
  s.trace = {"axis=VerticalB", "axis=HorizontalB", "tag=JoystickB:Transform.position",
             "name=Stick:Transform.position"};
  auto r = s.run();
  ASSERT_EQ(r.error, "");
  // The finger moves 70 across and 40 up: only the 40 counts, as 0.4.
  EXPECT_NEAR(r.at(2, "axis=VerticalB").get<double>(), 0.4, 1e-6);
  EXPECT_EQ(r.at(2, "axis=HorizontalB").get<double>(), 0.0);
}

TEST(Joystick, TwoFingersDriveTwoSticksAtOnce) {
  Scenario s;
  s.frames = 3;
  s.script = Json::parse(R"([
    {"frame": 1, "pointer": "down", "id": 1, "x": 200, "y": 200},
    {"frame": 1, "pointer": "down", "id": 2, "x": 1080, "y": 200},
    {"frame": 2, "pointer": "drag", "id": 1, "x": 260, "y": 200},
    {"frame": 2, "pointer": "drag", "id": 2, "x": 1080, "y": 120}
  ])");
  s.trace = {"axis=Horizontal", "axis=VerticalB"};
  auto r = s.run();
  ASSERT_EQ(r.error, "");
  // Each id must stay with the stick it pressed: 60 / 100 for the first, (120 - 200) / 100 for the
  // second.
  EXPECT_NEAR(r.at(2, "axis=Horizontal").get<double>(), 0.6, 1e-6);
  EXPECT_NEAR(r.at(2, "axis=VerticalB").get<double>(), -0.8, 1e-6);
}

TEST(Joystick, ALayoutChangeLeavesTheNewSticksInCharge) {
  Scenario s;
  s.frames = 4;
  // The layout is switched a frame before the finger lands, so the press meets the new stick.
  s.script = Json::parse(R"([
    {"frame": 1, "call": "ControlsPanel:Controls.UseControl_B"},
    {"frame": 2, "pointer": "down", "id": 1, "x": 1080, "y": 200},
    {"frame": 3, "pointer": "drag", "id": 1, "x": 1130, "y": 200}
  ])");
  s.trace = {"axis=HorizontalB"};
  auto r = s.run();
  ASSERT_EQ(r.error, "");
  // The same stick position reads 0 on this axis in layout A, so 0.5 can only come from the new
  // layout.
  EXPECT_NEAR(r.at(3, "axis=HorizontalB").get<double>(), 0.5, 1e-6);
}

}  // namespace sky::test
