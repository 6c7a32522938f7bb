// Scorch marks keep themselves to 100: with 101 made, the first is gone and 100 remain;
// the count of marks made goes on across scenes.
#include "game/weapons/explotion_marks.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"

namespace sky {
namespace {

struct MarksTest : ::testing::Test {
  Log log;
  Engine engine{log};
  MarksTest() {
    ExplotionMarks::currentTotalMarks = 0;
    engine.switchScene(engine.createScene("scene_01"));
  }
  std::vector<Ref<GameObject>> make(int count, int perFrame) {
    std::vector<Ref<GameObject>> marks;
    for (int i = 0; i < count; ++i) {
      GameObject* g = engine.scene().createObject("Mark " + std::to_string(i));
      g->addComponent<ExplotionMarks>();
      marks.push_back(g->selfRef());
      if ((i + 1) % perFrame == 0) engine.stepFrame(0.02);
    }
    engine.stepFrame(0.02);  // the last ones first run
    engine.stepFrame(0.02);  // and the oldest is removed
    return marks;
  }
  static int alive(const std::vector<Ref<GameObject>>& marks) {
    int n = 0;
    for (auto& m : marks) n += m ? 1 : 0;
    return n;
  }
};

TEST_F(MarksTest, AHundredAndOneMarksLeaveAHundredWithoutTheFirst) {
  // One mark per frame, and all in one frame: the rule is by serial number either way.
  for (int perFrame : {1, 101}) {
    ExplotionMarks::currentTotalMarks = 0;
    auto marks = make(101, perFrame);
    EXPECT_EQ(alive(marks), 100) << perFrame;
    EXPECT_FALSE(marks.front()) << perFrame;
    EXPECT_TRUE(marks.back()) << perFrame;
    for (auto& m : marks)
      if (m) engine.scene().destroy(m.get());
    engine.stepFrame(0.02);
  }
}

TEST_F(MarksTest, TheCountGoesOnInANewScene) {
  make(150, 10);
  EXPECT_EQ(ExplotionMarks::currentTotalMarks, 150);
  engine.switchScene(engine.createScene("scene_01"));
  auto marks = make(3, 1);
  EXPECT_EQ(ExplotionMarks::currentTotalMarks, 153);
  EXPECT_EQ(alive(marks), 3);
}

}  // namespace
}  // namespace sky
