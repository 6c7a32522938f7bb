// The virtual-input registry: axis lifecycle by handle, reads by name, and buttons.
#include <gtest/gtest.h>

#include <limits>

#include "engine/input/input.h"

namespace sky {
namespace {

TEST(VirtualAxis, LifecycleCreateRegisterSetRemove) {
  VirtualInput vi;
  EXPECT_EQ(vi.axisValue("Vertical"), 0.0f);  // no such axis
  EXPECT_FALSE(vi.axisExists("Vertical"));

  // Creating an axis only hands out a handle. The name can be read and set once registerAxis has
  // taken the handle.
  const VirtualAxis axis = vi.createAxis("Vertical");
  EXPECT_FALSE(vi.axisExists("Vertical"));  // created, not yet registered
  EXPECT_FALSE(vi.setAxisValue(axis, 0.4f));
  EXPECT_EQ(vi.axisValue("Vertical"), 0.0f);

  EXPECT_EQ(vi.registerAxis(axis), AxisRegistration::Added);
  EXPECT_TRUE(vi.axisExists("Vertical"));
  // The 0.4 offered before registration was refused and not kept, so the axis starts from 0.
  EXPECT_EQ(vi.axisValue("Vertical"), 0.0f);
  EXPECT_TRUE(vi.setAxisValue(axis, -0.55f));
  EXPECT_EQ(vi.axisValue("Vertical"), -0.55f);
  EXPECT_EQ(vi.axisValue("vertical"), 0.0f);  // names are exact

  EXPECT_TRUE(vi.removeAxis(axis));
  EXPECT_FALSE(vi.axisExists("Vertical"));
  EXPECT_EQ(vi.axisValue("Vertical"), 0.0f);  // a removed axis reads 0
  // The handle is no longer registered, so setting fails just as it did before registration, and a
  // second removal reports false.
  EXPECT_FALSE(vi.setAxisValue(axis, 1.0f));
  EXPECT_FALSE(vi.removeAxis(axis));

  // Re-enabled: the same handle registers again, starting from 0.
  EXPECT_EQ(vi.registerAxis(axis), AxisRegistration::Added);
  EXPECT_EQ(vi.axisValue("Vertical"), 0.0f);
  EXPECT_EQ(vi.registerAxis(axis), AxisRegistration::Added);  // twice is harmless
}

TEST(VirtualAxis, NewestRegistrationOfANameWinsAndTheOldOneCannotBlankIt) {
  // A layout change: the new stick registers before the old copy is removed.
  VirtualInput vi;
  const VirtualAxis oldStick = vi.createAxis("Horizontal");
  vi.registerAxis(oldStick);
  vi.setAxisValue(oldStick, 0.7f);

  const VirtualAxis newStick = vi.createAxis("Horizontal");
  EXPECT_EQ(vi.registerAxis(newStick), AxisRegistration::Replaced);
  // The new stick does not take over the 0.7 of the old one.
  EXPECT_EQ(vi.axisValue("Horizontal"), 0.0f);
  EXPECT_FALSE(vi.isRegistered(oldStick));
  // Writes go by handle and not by name, so the replaced stick cannot move the axis its successor
  // now owns.
  EXPECT_FALSE(vi.setAxisValue(oldStick, 0.9f));
  // False means that nothing was removed. If removal went by name, the late clean-up of the old
  // stick would take the new axis away with it.
  EXPECT_FALSE(vi.removeAxis(oldStick));  // the old copy goes away at the end of the frame
  EXPECT_TRUE(vi.axisExists("Horizontal"));
  EXPECT_TRUE(vi.setAxisValue(newStick, 0.3f));
  EXPECT_EQ(vi.axisValue("Horizontal"), 0.3f);
}

TEST(VirtualAxis, BadInputIsRefusedSafely) {
  VirtualInput vi;
  // A handle that did not come from createAxis is refused, and so is an empty name.
  EXPECT_EQ(vi.registerAxis(VirtualAxis{}), AxisRegistration::Refused);
  EXPECT_EQ(vi.registerAxis(vi.createAxis("")), AxisRegistration::Refused);
  EXPECT_FALSE(vi.axisExists(""));
  const VirtualAxis axis = vi.createAxis("VerticalB");
  vi.registerAxis(axis);
  // Values that are not finite do not reach readers: the axis goes on reading its starting 0, for
  // NaN as for infinity.
  vi.setAxisValue(axis, std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(vi.axisValue("VerticalB"), 0.0f);
  vi.setAxisValue(axis, std::numeric_limits<float>::infinity());
  EXPECT_EQ(vi.axisValue("VerticalB"), 0.0f);
}

TEST(VirtualButton, WentDownOnlyInTheFrameItWentDown) {
  Input in;
  // The registry is part of Input, so in.beginFrame() is what ends the one-frame edges of its
  // buttons.
  VirtualInput& vi = in.virtualInput;
  EXPECT_FALSE(vi.buttonHeld("Fire1"));  // never pressed
  in.beginFrame();
  vi.press("TurnOn");
  EXPECT_TRUE(vi.buttonHeld("TurnOn"));
  EXPECT_TRUE(vi.buttonWentDown("TurnOn"));
  EXPECT_FALSE(vi.buttonWentDown("Fire1"));
  in.beginFrame();
  EXPECT_TRUE(vi.buttonHeld("TurnOn"));
  EXPECT_FALSE(vi.buttonWentDown("TurnOn"));
  vi.release("TurnOn");
  // The button was down from an earlier frame, so its release shows at once, with went-up lasting
  // until the next beginFrame.
  EXPECT_FALSE(vi.buttonHeld("TurnOn"));
  EXPECT_TRUE(vi.buttonWentUp("TurnOn"));
  in.beginFrame();
  EXPECT_FALSE(vi.buttonWentUp("TurnOn"));
  // Pressed again: a new went-down.
  vi.press("TurnOn");
  EXPECT_TRUE(vi.buttonWentDown("TurnOn"));
  vi.release("Fire1");  // release without a press: nothing
  EXPECT_FALSE(vi.buttonWentUp("Fire1"));
}

TEST(VirtualButton, ATapForASingleFrameIsHeldInThatFrame) {
  Input in;
  in.beginFrame();
  in.virtualInput.press("Fire1");
  in.virtualInput.release("Fire1");
  // Press and release fall in the same frame, so the release is held over, as with keyboard keys.
  // Went-up follows one frame later.
  EXPECT_TRUE(in.virtualInput.buttonHeld("Fire1"));
  in.beginFrame();
  EXPECT_FALSE(in.virtualInput.buttonHeld("Fire1"));
  EXPECT_TRUE(in.virtualInput.buttonWentUp("Fire1"));
}

TEST(Input, BeginFrameClearsEdgesOnEveryDeviceButKeepsHeldAndAxes) {
  Input in;
  // These events arrive before the beginFrame below, so each device has something fresh for it to
  // clear.
  in.keyboard.press("Q");
  in.mouse.press(0);
  in.mouse.addMovement(Vec2(5, 5));
  in.touches.begin(1, Vec2(0, 0));
  in.virtualInput.press("Fire1");
  const VirtualAxis axis = in.virtualInput.createAxis("Horizontal");
  in.virtualInput.registerAxis(axis);
  in.virtualInput.setAxisValue(axis, 0.5f);

  in.beginFrame();
  EXPECT_FALSE(in.keyboard.wentDown("Q"));
  EXPECT_TRUE(in.keyboard.held("Q"));
  EXPECT_FALSE(in.mouse.wentDown(0));
  EXPECT_TRUE(in.mouse.held(0));
  EXPECT_EQ(in.mouse.movement(), Vec2(0.0f));
  // The finger is still down, but Began counts as an edge and gives way to Stationary without any
  // new event.
  EXPECT_EQ(in.touches.list()[0].phase, TouchPhase::Stationary);
  EXPECT_FALSE(in.virtualInput.buttonWentDown("Fire1"));
  EXPECT_TRUE(in.virtualInput.buttonHeld("Fire1"));
  EXPECT_EQ(in.virtualInput.axisValue("Horizontal"), 0.5f);  // axes hold their value
}

}  // namespace
}  // namespace sky
