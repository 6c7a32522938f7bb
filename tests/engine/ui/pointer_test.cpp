// Pointer delivery: press, drag and release go to the object pressed, several pointers at
// once, from injected events and from the mouse and touches.
#include <gtest/gtest.h>

#include "tests/engine/ui/ui_world.h"

namespace sky::test {
namespace {

using Events = std::vector<std::string>;

TEST(UiPointerTest, DragAndReleaseStayWithThePressedObjectAfterItIsLeft) {
  UiWorld w;
  GameObject* canvas = w.canvas("Canvas");
  GameObject* stick = w.box("stick", canvas, {100, 100}, {50, 50});
  auto* probe = stick->addComponent<Probe>();
  // The knob has no handler of its own: its parent gets what lands on it.
  w.box("knob", stick, {110, 110}, {20, 20});
  auto* other = w.box("other", canvas, {400, 300}, {50, 50})->addComponent<Probe>();

  w.pointer(PointerAction::Down, 4, {112, 108});
  w.pointer(PointerAction::Drag, 4, {400, 300});  // over the other handler now
  EXPECT_EQ(probe->last.delta, Vec2(288, 192));
  EXPECT_EQ(probe->last.pressPosition, Vec2(112, 108));
  w.pointer(PointerAction::Up, 4, {400, 300});

  EXPECT_EQ(probe->events, (Events{"down 4 (112,108)", "drag 4 (400,300)", "up 4 (400,300)"}));
  EXPECT_TRUE(other->events.empty());
  EXPECT_FALSE(w.ui().isPointerDown(4));

  // Leaving and coming back before the release still makes a click.
  w.pointer(PointerAction::Down, 4, {100, 100});
  w.pointer(PointerAction::Drag, 4, {600, 100});
  w.pointer(PointerAction::Drag, 4, {101, 100});
  w.pointer(PointerAction::Up, 4, {101, 100});
  EXPECT_EQ(probe->events.back(), "click 4 (101,100)");
}

TEST(UiPointerTest, MouseAndFingerDriveTwoHandlersIndependently) {
  UiWorld w;
  GameObject* canvas = w.canvas("Canvas");
  auto* left = w.box("left", canvas, {200, 150}, {200, 200})->addComponent<Probe>();
  auto* right = w.box("right", canvas, {1080, 150}, {200, 200})->addComponent<Probe>();

  w.frame([](Input& in) {
    in.mouse.moveTo({200, 150});
    in.mouse.press(0);
    in.touches.begin(7, {1080, 150});
  });
  w.frame([](Input& in) {
    in.mouse.moveTo({260, 150});
    in.touches.move(7, {1080, 90});
  });
  // The finger lifts while the mouse keeps dragging.
  w.frame([](Input& in) {
    in.mouse.moveTo({300, 150});
    in.touches.end(7, {1080, 90});
  });
  w.frame([](Input& in) { in.mouse.release(0); });

  EXPECT_EQ(left->events, (Events{"down -1 (200,150)", "drag -1 (260,150)", "drag -1 (300,150)",
                                  "up -1 (300,150)", "click -1 (300,150)"}));
  EXPECT_EQ(right->events, (Events{"down 7 (1080,150)", "drag 7 (1080,90)", "up 7 (1080,90)",
                                   "click 7 (1080,90)"}));
}

TEST(UiPointerTest, QuickTapsAndRepeatedDownsAreNotLost) {
  UiWorld w;
  GameObject* canvas = w.canvas("Canvas");
  auto* probe = w.box("button", canvas, {100, 100}, {50, 50})->addComponent<Probe>();

  // Pressed and released within one frame: down now, up and click the next frame.
  w.frame([](Input& in) {
    in.mouse.moveTo({100, 100});
    in.mouse.press(0);
    in.mouse.release(0);
  });
  EXPECT_EQ(probe->events, (Events{"down -1 (100,100)"}));
  w.frame();
  EXPECT_EQ(probe->events.size(), 3u);

  // A second down for a pointer that is already down ends the first press without a click.
  probe->events.clear();
  w.ui().injectPointer(PointerAction::Down, 2, {100, 100});
  w.ui().injectPointer(PointerAction::Down, 2, {110, 100});
  w.ui().injectPointer(PointerAction::Up, 9, {110, 100});  // never went down: ignored
  w.frame();
  EXPECT_EQ(probe->events, (Events{"down 2 (100,100)", "up 2 (100,100)", "down 2 (110,100)"}));
  EXPECT_EQ(w.ui().injectPointer("press", 2, {0, 0}),
            "unknown pointer action \"press\" (expected down, up or drag)");
}

}  // namespace
}  // namespace sky::test
