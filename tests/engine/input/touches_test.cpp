// Touch phases over frames and the order of the touch list.
#include "engine/input/touches.h"

#include <gtest/gtest.h>

namespace sky {
namespace {

TEST(Touches, PhasesFollowTheFingerFrameByFrame) {
  Touches t;
  t.beginFrame();
  t.begin(7, Vec2(10, 20));
  ASSERT_EQ(t.count(), 1);
  EXPECT_EQ(t.list()[0].phase, TouchPhase::Began);

  t.beginFrame();
  // Began lasts one frame. A finger that sends no event in the next one reads as Stationary.
  EXPECT_EQ(t.list()[0].phase, TouchPhase::Stationary);
  t.move(7, Vec2(15, 18));
  t.move(7, Vec2(16, 25));
  EXPECT_EQ(t.list()[0].phase, TouchPhase::Moved);
  // The delta covers the whole frame, not just the last move: (10, 20) to (16, 25) is (6, 5).
  EXPECT_EQ(t.list()[0].delta, Vec2(6, 5));
  EXPECT_EQ(t.list()[0].position, Vec2(16, 25));

  t.beginFrame();
  EXPECT_EQ(t.list()[0].phase, TouchPhase::Stationary);
  EXPECT_EQ(t.list()[0].delta, Vec2(0.0f));
  t.end(7, Vec2(16, 25));
  // An ended touch stays in the list for the rest of its frame, so readers can see the end, and
  // the next beginFrame removes it.
  EXPECT_EQ(t.list()[0].phase, TouchPhase::Ended);

  t.beginFrame();
  EXPECT_EQ(t.count(), 0);
  EXPECT_EQ(t.find(7), nullptr);
}

TEST(Touches, ATapWithinOneFrameBeginsThenEndsNextFrame) {
  Touches t;
  t.beginFrame();
  t.begin(1, Vec2(5, 5));
  t.end(1, Vec2(6, 5));
  ASSERT_EQ(t.count(), 1);
  EXPECT_EQ(t.list()[0].phase, TouchPhase::Began);
  // The end is put off by a frame so that Began can be seen, but its position counts at once.
  EXPECT_EQ(t.list()[0].position, Vec2(6, 5));
  t.beginFrame();
  ASSERT_EQ(t.count(), 1);
  EXPECT_EQ(t.list()[0].phase, TouchPhase::Ended);
  t.beginFrame();
  EXPECT_EQ(t.count(), 0);
}

TEST(Touches, ListKeepsBeginOrderAndToleratesOddEvents) {
  Touches t;
  t.beginFrame();
  t.begin(4, Vec2(1, 1));
  t.begin(2, Vec2(2, 2));
  t.move(9, Vec2(3, 3));   // missed begin: starts the touch
  t.end(5, Vec2(0, 0));    // unknown id: ignored
  t.begin(4, Vec2(1, 2));  // already down: a move
  ASSERT_EQ(t.count(), 3);
  EXPECT_EQ(t.list()[0].id, 4);
  EXPECT_EQ(t.list()[0].position, Vec2(1, 2));
  EXPECT_EQ(t.list()[1].id, 2);
  EXPECT_EQ(t.list()[2].id, 9);
  EXPECT_EQ(t.list()[2].phase, TouchPhase::Began);

  t.beginFrame();
  t.end(4, Vec2(1, 2));
  t.begin(4, Vec2(8, 8));  // the platform reuses the id at once: a second, new touch
  // The ended touch 4 is still listed beside the new one, which makes 3 + 1 entries. Looking up id
  // 4 finds the new touch.
  EXPECT_EQ(t.count(), 4);
  ASSERT_NE(t.find(4), nullptr);
  EXPECT_EQ(t.find(4)->phase, TouchPhase::Began);
  t.beginFrame();
  ASSERT_EQ(t.count(), 3);
  EXPECT_EQ(t.list()[0].id, 2);
  // The old touch 4 is gone and the new one stands last, behind 2 and 9, in the order they began.
  EXPECT_EQ(t.list()[2].id, 4);
}

}  // namespace
}  // namespace sky
