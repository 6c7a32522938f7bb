// Keys and mouse buttons: held persists, went-down and went-up last exactly one frame.
#include <gtest/gtest.h>

#include "engine/input/input.h"

namespace sky {
namespace {

// What a key reads in one frame.
struct KeyFrame {
  // The tests fill these by position, as in {true, true, false}, so changing the order would
  // silently change what they expect.
  bool held, wentDown, wentUp;
};

// Checks all three readings together, so that an edge left over from an earlier frame fails even
// where a test is about held.
void expectKey(const Keyboard& k, std::string_view name, KeyFrame f) {
  EXPECT_EQ(k.held(name), f.held) << name << " held";
  EXPECT_EQ(k.wentDown(name), f.wentDown) << name << " wentDown";
  EXPECT_EQ(k.wentUp(name), f.wentUp) << name << " wentUp";
}

TEST(Keyboard, WentDownAndWentUpLastOneFrameWhileHeldPersists) {
  Input in;
  // beginFrame clears the edges of the frame before, so it has to come ahead of the new frame's
  // events.
  in.beginFrame();
  in.keyboard.press("W");
  expectKey(in.keyboard, "W", {true, true, false});
  in.beginFrame();
  expectKey(in.keyboard, "W", {true, false, false});
  in.keyboard.press("W");  // key repeat from the platform: not a new press
  expectKey(in.keyboard, "W", {true, false, false});
  in.beginFrame();
  expectKey(in.keyboard, "W", {true, false, false});
  in.keyboard.release("W");
  expectKey(in.keyboard, "W", {false, false, true});
  in.beginFrame();
  expectKey(in.keyboard, "W", {false, false, false});
  expectKey(in.keyboard, "S", {false, false, false});
}

TEST(Keyboard, ATapWithinOneFrameIsHeldForThatFrame) {
  Input in;
  in.beginFrame();
  in.keyboard.press("Space");
  in.keyboard.release("Space");
  // The release is held over to the next frame. Code that asks once per frame would otherwise
  // never see the key held.
  expectKey(in.keyboard, "Space", {true, true, false});
  in.beginFrame();
  expectKey(in.keyboard, "Space", {false, false, true});
  in.beginFrame();
  expectKey(in.keyboard, "Space", {false, false, false});
}

TEST(Keyboard, ReleaseAndPressInOneFrameReadsBothEdges) {
  Keyboard k;
  k.press("E");
  k.beginFrame();
  k.release("E");
  k.press("E");
  // E was already down from an earlier frame, so its release counts at once, unlike that of a tap.
  // beginFrame had cleared the first press, so the went-down here belongs to the second.
  expectKey(k, "E", {true, true, true});
}

TEST(Keyboard, KnowsTheGamesKeyNamesAndRefusesOthers) {
  for (std::string_view name :
       {"W", "A", "S", "D", "Space", "Escape", "Q", "E", "UpArrow", "DownArrow", "LeftArrow",
        "RightArrow", "LeftShift", "Return", "P", "F12", "0", "9", "Z"}) {
    EXPECT_TRUE(Keyboard::isKeyName(name)) << name;
  }
  // The name list and the count have to change together when a key is added.
  EXPECT_EQ(Keyboard::keyNames().size(), static_cast<size_t>(Keyboard::kKeyCount));
  Keyboard k;
  EXPECT_FALSE(k.press("w"));  // names are exact
  EXPECT_FALSE(k.press("Spacebar"));
  EXPECT_FALSE(k.held("Spacebar"));
  // "None" is the no-key value of key fields: valid, never held.
  EXPECT_TRUE(Keyboard::isKeyName("None"));
  EXPECT_FALSE(k.press("None"));
  EXPECT_FALSE(k.held("None"));
  EXPECT_FALSE(k.release(""));
}

TEST(Mouse, AxesAreThisFramesMovementTimesSensitivity) {
  Input in;
  in.beginFrame();
  in.mouse.moveTo(Vec2(100, 200));  // first position only places the pointer
  EXPECT_EQ(in.mouse.axis("Mouse X"), 0.0f);
  in.mouse.moveTo(Vec2(130, 190));
  in.mouse.moveTo(Vec2(150, 180));
  EXPECT_FLOAT_EQ(in.mouse.axis("Mouse X"), 5.0f);  // 50 px * 0.1
  // The pointer went from y 200 to 180, and -20 * 0.1 is -2.
  EXPECT_FLOAT_EQ(in.mouse.axis("Mouse Y"), -2.0f);
  // An unknown axis name reads 0.
  EXPECT_EQ(in.mouse.axis("Mouse Z"), 0.0f);

  in.beginFrame();
  EXPECT_EQ(in.mouse.axis("Mouse X"), 0.0f);
  EXPECT_EQ(in.mouse.position(), Vec2(150, 180));
  // Relative movement feeds the axes but leaves the pointer position where it was.
  in.mouse.addMovement(Vec2(-10, 4));
  // Sensitivity applies when an axis is read, so setting it after the movement still counts: -10 *
  // 1 is -10.
  in.mouse.sensitivity = 1.0f;
  EXPECT_FLOAT_EQ(in.mouse.axis("Mouse X"), -10.0f);
  EXPECT_FLOAT_EQ(in.mouse.axis("Mouse Y"), 4.0f);
  EXPECT_EQ(in.mouse.position(), Vec2(150, 180));

  in.mouse.addScroll(Vec2(0, 2));
  EXPECT_EQ(in.mouse.axis("Mouse ScrollWheel"), 2.0f);
  in.beginFrame();
  // Scrolling lasts one frame, like movement.
  EXPECT_EQ(in.mouse.scroll(), Vec2(0.0f));
}

TEST(Mouse, ButtonsWentDownForOneFrame) {
  Input in;
  in.beginFrame();
  EXPECT_TRUE(in.mouse.press(1));
  EXPECT_TRUE(in.mouse.held(1) && in.mouse.wentDown(1));
  EXPECT_FALSE(in.mouse.held(0));
  in.beginFrame();
  EXPECT_TRUE(in.mouse.held(1));
  EXPECT_FALSE(in.mouse.wentDown(1));
  in.mouse.release(1);
  EXPECT_TRUE(in.mouse.wentUp(1));
  // Button numbers outside the range are refused on either side, and asking about one reads as not
  // held.
  EXPECT_FALSE(in.mouse.press(3));
  EXPECT_FALSE(in.mouse.press(-1));
  EXPECT_FALSE(in.mouse.held(3));
}

}  // namespace
}  // namespace sky
