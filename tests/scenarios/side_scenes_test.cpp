// The side scenes as a player reaches them: from the main menu's More list, by name, and
// what each plays like under scripted input (headless, through the same runner as
// skyswat-sim). What a snapshot shows is in snapshot_picture_test.cpp.
#include <gtest/gtest.h>

#include "tests/support/scenario.h"

namespace sky::test {
namespace {

// Runs scenes headlessly from scripts whose steps are tied to frame numbers, then checks the
// values traced at each frame and the log. The menu test goes through its whole sequence afresh
// for each side scene, while the other two start directly in theirs. Trace keys must match between
// the trace list and the later lookups, and a null value stands for something not present in the
// running scene.
TEST(SideScenes, TheMenusMoreListOpensEachSideSceneAndNothingElse) {
  for (const std::string scene : {"HelicopterCourse", "OnFoot"}) {
    Scenario s;
    s.scene = "Main_Menu";
    s.frames = 10;
    s.script = Json::array({
        {{"frame", 2}, {"call", "MoreCanvas:SideScenes.ToggleList"}, {"args", Json::array()}},
        {{"frame", 3}, {"call", "MoreCanvas:SideScenes.Open"}, {"args", {"scene_02"}}},
        {{"frame", 4}, {"call", "MoreCanvas:SideScenes.Open"}, {"args", {scene}}},
    });
    s.trace = {"tag=Player:Transform.position", "name=MoreList:CanvasGroup.alpha"};
    const ScenarioResult r = s.run();
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.at(1, "name=MoreList:CanvasGroup.alpha") == 0) << "hidden at first";
    EXPECT_TRUE(r.at(2, "name=MoreList:CanvasGroup.alpha") == 1) << "More shows it";
    EXPECT_TRUE(r.logged("\"scene_02\" is not one of the side scenes"));
    // Read after the refused name and before the accepted one of frame 4, so a null player here
    // shows that the refusal loaded nothing.
    EXPECT_TRUE(r.at(3, "tag=Player:Transform.position").is_null()) << "still the menu";
    EXPECT_FALSE(r.last("tag=Player:Transform.position").is_null()) << scene << " is running";
  }
}

TEST(SideScenes, OnFootWalksForwardWithWAndSidewaysAtHalfSpeedOnTheGround) {
  Scenario s;
  s.scene = "OnFoot";
  s.dt = 0.02;
  // Frames count from 0, so 111 of them are needed for frame 110, the last one read below, to
  // exist.
  s.frames = 111;
  s.script = Json::array({
      {{"frame", 10}, {"key", "W"}, {"state", "down"}},
      {{"frame", 60}, {"key", "W"}, {"state", "up"}},
      // The headless runner has no desktop platform mapping A / D: the axis itself.
      {{"frame", 60}, {"axis", "Horizontal"}, {"value", 1}},
      {{"frame", 110}, {"axis", "Horizontal"}, {"value", 0}},
  });
  const std::string at = "tag=Player:Transform.position";
  s.trace = {at};
  const ScenarioResult r = s.run();
  ASSERT_EQ(r.error, "");
  // Turns the traced three-element array of a frame into a vector so that positions can be
  // subtracted.
  auto p = [&](long f) { return Vec3(r.at(f, at)[0], r.at(f, at)[1], r.at(f, at)[2]); };
  // Both legs last 50 frames, one second at this step. W is released on the frame where the
  // sideways axis starts, so the legs can be compared directly.
  const Vec3 forward = p(60) - p(10), sideways = p(110) - p(60);
  // 50 frames x 5 units/s x 0.02 s gives 5 units forward, which makes the sideways leg about 2.5.
  EXPECT_NEAR(forward.z, 50 * 5 * 0.02f, 0.05f) << "speed 5, 50 frames";
  EXPECT_NEAR(std::abs(forward.x), 0.0f, 1e-3f);
  EXPECT_NEAR(sideways.x, forward.z / 2, 0.05f) << "half the forward speed";
  EXPECT_NEAR(p(10).y, 2.0f, 0.2f) << "standing on the flat ground";
}

TEST(SideScenes, TheHelicopterCourseStartsAtItsFirstRingAndSinksWithoutInput) {
  Scenario s;
  s.scene = "HelicopterCourse";
  s.dt = 0.02;
  // Three frames are enough to see the starting state and the first growth of gravity.
  s.frames = 3;
  s.trace = {"name=Course:CheckpointController.CheckpointId",
             "name=Arrow:LookAtTargetController.Target", "name=Checkpoint (2):GameObject.active",
             "tag=Player:HelicopterController.gravity"};
  const ScenarioResult r = s.run();
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.last("name=Course:CheckpointController.CheckpointId"), 0);
  EXPECT_EQ(r.last("name=Arrow:LookAtTargetController.Target"), "Checkpoint (1)");
  EXPECT_TRUE(r.last("name=Checkpoint (2):GameObject.active").is_null()) << "not yet shown";
  // The tolerance is far below 0.001, so 0.002 or 0.004 would fail.
  EXPECT_NEAR(r.last("tag=Player:HelicopterController.gravity").get<float>(), 0.003f, 1e-6f);
  EXPECT_TRUE(r.logged("coroutine"));
  // The two spaces after the colon belong to the text being looked for.
  EXPECT_TRUE(r.logged("increasing gravity:  0.002"));
}

}  // namespace
}  // namespace sky::test
