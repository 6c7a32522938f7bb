// The on-foot character: the touch field's drag, the look's smoothing and tilt limits, the
// spine, and walking at half speed sideways.
#include <gtest/gtest.h>

#include "engine/physics/rigidbody.h"
#include "game/cameras/fixed_touch_field.h"
#include "game/cameras/player_camera_controller.h"
#include "game/cameras/player_controler.h"
#include "tests/game/cameras/camera_world.h"

namespace sky {
namespace {

using test::CameraWorld;

const char* kEmpty = R"({"objects": []})";

// The character (tagged "Player") with its spine and its camera pivot, the look area and
// the camera rig.
struct Walker {
  GameObject* player;
  GameObject* spine;
  GameObject* pivot;
  GameObject* target;
  FixedTouchField* field;
  PlayerCameraController* look;

  Walker(CameraWorld& w, float sensitivity, float smoothing) {
    Scene& s = w.scene();
    player = s.createObject("Walker");
    player->setTag(Tags::PLAYER);
    spine = s.createObject("Spine", &player->transform());
    spine->setTag(PlayerCameraController::RIG_SPINE_TAG);
    spine->transform().setLocalPosition(Vec3(0, 1, 0));
    pivot = s.createObject("Pivot", &player->transform());
    pivot->setTag(PlayerCameraController::PIVOT_TAG);
    target = s.createObject("SpineTarget");
    target->transform().setPosition(Vec3(0, 1, 10));
    field = s.createObject("LookArea")->addComponent<FixedTouchField>();
    look = s.createObject("CameraRig")->addComponent<PlayerCameraController>();
    look->lookSensitivity = sensitivity;
    look->smoothing = smoothing;
    look->TouchField = field->selfRef<FixedTouchField>();
    look->Target = target->selfRef();
  }
  // Presses the field with the mouse at `at`.
  void pressWithMouse(CameraWorld& w, Vec2 at) {
    w.input.mouse.moveTo(at);
    PointerEvent e;
    e.id = -1;
    e.position = at;
    field->OnPointerDown(e);
  }
};

TEST(FixedTouchField, MeasuresThePressingPointerAndReadsZeroAfterRelease) {
  CameraWorld w(kEmpty);
  Walker walker(w, 1, 1);
  FixedTouchField& f = *walker.field;
  w.frame();
  walker.pressWithMouse(w, Vec2(100, 100));
  w.input.mouse.moveTo(Vec2(130, 90));
  w.frame();
  EXPECT_EQ(f.TouchDist, Vec2(30, -10));
  w.frame();
  EXPECT_EQ(f.TouchDist, Vec2(0, 0)) << "no movement this frame";
  // A finger: the touch at index PointerId of the current touches.
  w.input.touches.begin(7, Vec2(500, 300));
  PointerEvent finger;
  finger.id = 0;
  finger.position = Vec2(500, 300);
  f.OnPointerDown(finger);
  w.input.touches.move(7, Vec2(520, 340));
  w.frame();
  EXPECT_EQ(f.TouchDist, Vec2(20, 40));
  f.OnPointerUp(finger);
  w.input.touches.move(7, Vec2(600, 400));
  w.frame();
  EXPECT_EQ(f.TouchDist, Vec2(0, 0));
}

TEST(FixedTouchField, APointerIdAtOrBeyondTheTouchCountActsLikeTheMouse) {
  for (int id : {1, 2, 5}) {
    CameraWorld w(kEmpty);
    Walker walker(w, 1, 1);
    w.frame();
    w.input.touches.begin(0, Vec2(400, 400));  // one touch: only index 0 is a touch
    w.input.mouse.moveTo(Vec2(50, 50));
    PointerEvent e;
    e.id = id;
    e.position = Vec2(50, 50);
    walker.field->OnPointerDown(e);
    w.input.touches.move(0, Vec2(450, 450));
    w.input.mouse.moveTo(Vec2(53, 57));
    w.frame();
    EXPECT_EQ(walker.field->TouchDist, Vec2(3, 7)) << "pointer id " << id;
  }
}

TEST(PlayerCameraController, WithoutADragTheLookRateDecaysBy1OverSmoothingPerFrameAndKeepsTurning) {
  CameraWorld w(kEmpty);
  Walker walker(w, 2, 4);
  w.frame();
  walker.pressWithMouse(w, Vec2(0, 0));
  w.input.mouse.moveTo(Vec2(50, 0));
  w.frame();
  walker.field->OnPointerUp(PointerEvent{});
  // m = 50 x 0.02 x (2 x 4) = 8; a quarter of the way: 2 degrees per frame.
  EXPECT_FLOAT_EQ(walker.look->smoothedVelocity.x, 2.0f);
  float rate = walker.look->smoothedVelocity.x;
  float turn = walker.look->currentLookingPos.x;
  for (int i = 0; i < 5; ++i) {
    w.frame();
    EXPECT_FLOAT_EQ(walker.look->smoothedVelocity.x, rate * 0.75f) << "frame " << i;
    EXPECT_GT(walker.look->currentLookingPos.x, turn) << "still turning";
    rate = walker.look->smoothedVelocity.x;
    turn = walker.look->currentLookingPos.x;
  }
  const Vec3 facing = walker.player->transform().forward();
  EXPECT_NEAR(std::atan2(facing.x, facing.z) * 180 / 3.14159265f, turn, 1e-3f)
      << "the character turns by the accumulated angle";
}

TEST(PlayerCameraController, TheTiltStaysWithinMinus50And30AfterThePivotHasTurned) {
  struct Case {
    float drag;   // pixels per frame, y
    float limit;  // where the stored tilt stops
  };
  for (const Case& c : {Case{40, 30}, Case{-40, -50}}) {
    CameraWorld w(kEmpty);
    Walker walker(w, 1, 1);  // smoothing 1: the rate is the drag x 0.02 at once
    w.frame();
    walker.pressWithMouse(w, Vec2(500, 500));
    float y = 500;
    float previous = 0;
    bool held = false;
    for (int i = 0; i < 200; ++i) {
      y += c.drag;
      w.input.mouse.moveTo(Vec2(500, y));
      w.frame();
      const float tilt = walker.look->currentLookingPos.y;
      EXPECT_GE(tilt, -50.0f);
      EXPECT_LE(tilt, 30.0f);
      // The pivot shows the value before the clamp: at the limit, one frame's rate past it.
      const Vec3 fwd = walker.pivot->transform().localRotation() * Vec3(0, 0, 1);
      const float pitch = std::asin(-fwd.y) * 180 / 3.14159265f;  // nose down positive
      if (previous == c.limit) {
        held = true;
        EXPECT_NEAR(pitch, -(c.limit + c.drag * 0.02f), 1e-3f);  // the negative of the tilt
      }
      previous = tilt;
    }
    EXPECT_TRUE(held);
    EXPECT_EQ(walker.look->currentLookingPos.y, c.limit);
  }
}

TEST(PlayerCameraController, TheSpineLooksAtItsTargetThenTurnsByTheOffset) {
  CameraWorld w(kEmpty);
  Walker walker(w, 1, 1);
  walker.target->transform().setPosition(Vec3(10, 1, 0));  // to the right, level
  walker.look->Offset = Vec3(0, 0, 0);
  w.frames(2);
  EXPECT_GT(glm::dot(walker.spine->transform().forward(), Vec3(1, 0, 0)), 0.9999f);
  walker.look->Offset = Vec3(0, -90, 0);  // a quarter turn left in its own frame
  w.frame();
  EXPECT_GT(glm::dot(walker.spine->transform().forward(), Vec3(0, 0, 1)), 0.9999f);
}

TEST(PlayerControler, SidewaysInputMovesAtHalfTheForwardSpeed) {
  struct Case {
    float h, v;
    Vec3 perFrame;  // speed 5 x 0.02 = 0.1 per frame for a full input
  };
  const std::vector<Case> cases = {
      {0, 1, Vec3(0, 0, 0.1f)},
      {1, 0, Vec3(0.05f, 0, 0)},
      {-1, 0, Vec3(-0.05f, 0, 0)},
      {0.3f, 0, Vec3(0.03f, 0, 0)},  // within the clamp: as given
  };
  for (const Case& c : cases) {
    CameraWorld w(kEmpty);
    GameObject* g = w.scene().createObject("Walker");
    g->addComponent<Rigidbody>()->setKinematic(true);
    auto* walk = g->addComponent<PlayerControler>();
    walk->speed = 5;
    w.frame();
    VirtualInput& vi = w.input.virtualInput;
    vi.setDeviceAxis("Horizontal", c.h);
    vi.setDeviceAxis("Vertical", c.v);
    const Vec3 start = g->transform().position();
    w.frames(10);
    const Vec3 moved = (g->transform().position() - start) / 10.0f;
    EXPECT_LT(glm::length(moved - c.perFrame), 1e-5f) << c.h << ", " << c.v;
  }
}

}  // namespace
}  // namespace sky
