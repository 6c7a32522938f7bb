// The kinematic helicopter and its checkpoint course, headless with physics: the sink
// build-up and its log lines, the displacement per frame at any frame rate, the course in
// order, a one-checkpoint course, an empty course, and the arrow.
#include <gtest/gtest.h>

#include "engine/app/app.h"
#include "engine/scene/scene_manager.h"
#include "game/game_registry.h"
#include "game/helicopter/checkpoint_controller.h"
#include "game/helicopter/helicopter_controller.h"
#include "tests/support/temp_folder.h"

namespace sky {
namespace {

// A kinematic helicopter at (0, 20, 0) and the course given as the checkpoints' positions.
std::string courseScene(const std::vector<Vec3>& checkpoints, float speed = 10) {
  std::string list, objects;
  for (size_t i = 0; i < checkpoints.size(); ++i) {
    const std::string name = "CP" + std::to_string(i);
    const Vec3 p = checkpoints[i];
    list += std::string(i ? ", " : "") + R"({"ref": ")" + name + R"("})";
    objects += R"(, {"name": ")" + name + R"(", "position": [)" + std::to_string(p.x) + ", " +
               std::to_string(p.y) + ", " + std::to_string(p.z) + R"(], "components": [
        {"type": "SphereCollider", "isTrigger": true, "radius": 1.5}, {"type": "Checkpoint"}]})";
  }
  return R"({"objects": [
    {"name": "GameManager", "tag": "GameManager", "components": [{"type": "Layers"}]},
    {"name": "Helicopter", "tag": "Player", "position": [0, 20, 0], "components": [
      {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
      {"type": "BoxCollider", "size": [1, 1, 1]},
      {"type": "HelicopterController", "speed": )" +
         std::to_string(speed) + R"(}],
     "children": [{"name": "Arrow", "position": [0, 3, 0],
                   "components": [{"type": "LookAtTargetController"}]}]},
    {"name": "Course", "components": [{"type": "CheckpointController",
      "Arrow": {"ref": "Arrow"}, "CheckpointsList": [)" +
         list + "]}]}" + objects + "]}";
}

struct Course {
  sky::testing::TempFolder data;
  std::unique_ptr<App> app;

  explicit Course(const std::string& scene) {
    AppOptions options;
    options.dataDir = data.path();
    options.registerGame = registerGame;
    app = std::make_unique<App>(options);
    EXPECT_EQ(app->scenes->loader().loadProject(), "");
    std::string err;
    auto s = app->scenes->loader().buildFromText(scene, "course.json", "course", err);
    EXPECT_TRUE(s) << err;
    if (s) app->engine.switchScene(std::move(s));
  }
  void frames(int n, double dt = 0.02) {
    for (int i = 0; i < n; ++i) app->frame(dt);
  }
  GameObject* object(const std::string& name) {
    for (auto& o : app->engine.scene().objects())
      if (o->name() == name && !o->isTemplate()) return o.get();
    return nullptr;
  }
  HelicopterController& heli() {
    return *object("Helicopter")->getComponent<HelicopterController>();
  }
  CheckpointController& course() { return *object("Course")->getComponent<CheckpointController>(); }
  Vec3 heliAt() { return object("Helicopter")->transform().position(); }
  void axis(const char* name, float v) { app->input.virtualInput.setDeviceAxis(name, v); }
  // Holds the height: one frame without vertical input restarts the sink at 0.001, and a
  // tiny vertical input from then on keeps it there.
  void hover() {
    frames(1);
    axis("Vertical", 0.0001f);
  }
  int logged(const std::string& text) {
    int n = 0;
    for (auto& m : app->log.messages()) n += m.text == text;
    return n;
  }
};

TEST(HelicopterController, TheSinkRestartsAtZeroAndBuildsUpTo01In100FramesThenStays) {
  Course c(courseScene({}));
  c.frames(1);  // first run; the first Move ends this frame
  EXPECT_NEAR(c.heli().gravity, 0.001f, 1e-7f);
  EXPECT_TRUE(c.heli().isGravityZero);
  EXPECT_EQ(c.logged("coroutine"), 1);
  EXPECT_EQ(c.logged("increasing gravity:  0"), 1);
  c.frames(99);
  EXPECT_NEAR(c.heli().gravity, 0.1f, 1e-6f);
  EXPECT_EQ(c.logged("increasing gravity:  0.099"), 1);
  c.frames(50);
  EXPECT_FLOAT_EQ(c.heli().gravity, 0.1f);
  EXPECT_EQ(c.logged("increasing gravity:  0.001"), 1);
  // One "coroutine" per build-up and one line per step of it: a helicopter left alone
  // stops writing to the log.
  EXPECT_EQ(c.logged("coroutine"), 1);
  const size_t lines = c.app->log.messages().size();
  c.frames(100);
  EXPECT_EQ(c.app->log.messages().size(), lines);
}

TEST(HelicopterController, SinksItsGravityPerFrameAlongItsOwnDownAtAnyFrameRate) {
  for (double dt : {0.02, 1.0 / 120, 1.0 / 30}) {
    Course c(courseScene({}));
    c.object("Helicopter")->transform().setRotation(fromEuler(0, 0, 90));  // rolled: down is +x
    c.frames(101, dt);  // the sink is 0.1 per frame from here on
    const Vec3 before = c.heliAt();
    c.frames(10, dt);
    c.frames(3, 0.02);  // the last moves reach the body
    const Vec3 moved = c.heliAt() - before;
    EXPECT_NEAR(moved.x, 1.3f, 1e-3f) << "dt " << dt;
    EXPECT_NEAR(moved.y, 0.0f, 1e-3f) << "dt " << dt;
  }
}

TEST(HelicopterController, WhileVerticalInputIsHeldTheSinkKeepsItsValue) {
  Course c(courseScene({}, 10));
  c.frames(50);  // the sink has built up to 0.05
  const float sink = c.heli().gravity;
  c.axis("Vertical", 1);
  const Vec3 before = c.heliAt();
  c.frames(20);
  EXPECT_FLOAT_EQ(c.heli().gravity, sink);
  EXPECT_FALSE(c.heli().isGravityZero);
  EXPECT_FLOAT_EQ(c.heli().lastVAxixValue, 1.0f);
  // Up 10 x 0.02 = 0.2 per frame, less the sink it had. The body shows the moves up to the
  // frame before: the last sink-only frame, then 19 with input.
  EXPECT_NEAR(c.heliAt().y - before.y, -sink + 19 * (0.2f - sink), 1e-3f);
  EXPECT_EQ(c.logged("coroutine"), 1);
  c.axis("Vertical", 0);
  c.frames(1);
  EXPECT_NEAR(c.heli().gravity, 0.001f, 1e-7f) << "released: restarted from 0";
  EXPECT_EQ(c.logged("coroutine"), 2) << "a new build-up";
}

TEST(CheckpointController, ACourseIsFlownInOrderAndEndsWithoutCheckpointOrArrow) {
  Course c(courseScene({Vec3(4, 20, 0), Vec3(-4, 20, 0)}, 10));
  c.hover();
  c.frames(1);
  EXPECT_TRUE(c.object("CP0")->activeSelf());
  EXPECT_FALSE(c.object("CP1")->activeSelf());
  EXPECT_EQ(c.object("Arrow")->getComponent<LookAtTargetController>()->Target.get(),
            c.object("CP0"));
  c.axis("Horizontal", 1);  // 0.2 a frame to the right
  c.frames(20);
  EXPECT_EQ(c.course().CheckpointId, 1);
  EXPECT_FALSE(c.object("CP0")->activeSelf());
  EXPECT_TRUE(c.object("CP1")->activeSelf());
  c.axis("Horizontal", -1);
  c.frames(60);
  EXPECT_EQ(c.course().CheckpointId, 2);
  EXPECT_FALSE(c.object("CP1")->activeSelf());
  EXPECT_FALSE(c.object("Arrow")->activeSelf());
  EXPECT_EQ(c.logged("Activate"), 2);
  c.axis("Horizontal", 1);  // back through both places: nothing is there any more
  c.frames(60);
  EXPECT_EQ(c.course().CheckpointId, 2);
  EXPECT_EQ(c.logged("Activate"), 2);
}

TEST(CheckpointController, AOneCheckpointCourseFinishesOnTheFirstEntry) {
  Course c(courseScene({Vec3(3, 20, 0)}));
  c.hover();
  c.axis("Horizontal", 1);
  c.frames(20);
  EXPECT_EQ(c.course().CheckpointId, 1);
  EXPECT_FALSE(c.object("CP0")->activeSelf());
  EXPECT_FALSE(c.object("Arrow")->activeSelf());
  EXPECT_EQ(c.logged("Activate"), 1);
}

TEST(CheckpointController, AnEmptyCourseShowsNothingAndNeverChanges) {
  Course c(courseScene({}));
  c.axis("Horizontal", 1);
  c.frames(30);
  EXPECT_EQ(c.course().CheckpointId, 0);
  EXPECT_EQ(c.course().CurrentCheckpoint.get(), nullptr);
  EXPECT_EQ(c.object("Arrow")->getComponent<LookAtTargetController>()->Target.get(), nullptr);
}

TEST(LookAtTargetController, TurnsByFrameTimeTimesDampingOrAtOnce) {
  Course c(courseScene({Vec3(10, 23, 0)}));
  auto* arrow = c.object("Arrow")->getComponent<LookAtTargetController>();
  c.hover();
  const Quat start = c.object("Arrow")->transform().rotation();
  c.frames(1);  // Δ x damping = 0.02 x 6 = 0.12 of the way
  const Vec3 towards = Vec3(10, 23, 0) - c.object("Arrow")->transform().position();
  const Quat look = lookRotation(towards);
  EXPECT_NEAR(angleBetween(start, c.object("Arrow")->transform().rotation()),
              0.12f * angleBetween(start, look), 0.5f);
  arrow->smooth = false;
  c.frames(1);
  EXPECT_GT(glm::dot(c.object("Arrow")->transform().forward(), glm::normalize(towards)), 0.9999f);
}

}  // namespace
}  // namespace sky
