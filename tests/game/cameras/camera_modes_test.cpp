// The camera modes: which camera each creates, the crosshairs, useFixedDeltaTime, and the
// aim toggle's way back.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/ui/canvas.h"
#include "tests/game/cameras/camera_world.h"

namespace sky {
namespace {

using test::CameraWorld;

// Both crosshairs start at alpha 0.5, a value no case expects, so a mode that leaves one untouched
// fails its check. The helicopter is moved off the origin and turned 90 degrees so that a position
// or heading taken from it can be told from a default.
const char* kScene = R"({"objects": [
  {"name": "HUD", "components": [{"type": "Canvas"}], "children": [
    {"name": "CrossFire", "tag": "CrossFire",
     "components": [{"type": "CanvasGroup", "alpha": 0.5}]},
    {"name": "Dot", "tag": "ThirdPersonCrossFire",
     "components": [{"type": "CanvasGroup", "alpha": 0.5}]}]},
  {"name": "Helicopter", "tag": "Player", "position": [10, 5, 0], "rotation": [0, 90, 0],
   "children": [{"name": "AimPoint", "tag": "AimCameraPoint", "position": [0, 1, 2]}]},
  {"name": "Modes", "components": [{"type": "PlayerCamera",
    "defaultCamera": {"template": "Camera_Aim"},
    "cameraThirdPerson_1": {"template": "Camera_ThirdPerson"},
    "cameraStaticView_1": {"template": "Camera_Static"},
    "cameraCine": {"template": "Camera_Cine"}}]}
]})";

enum Mode { ThirdPerson, Static, Cine, Aim };

// The modes are called in the listed order; the fields after them describe the state expected once
// the last call and a frame have run.
struct ModeCase {
  const char* what;
  std::vector<Mode> modes;
  float aimCrosshair, dotCrosshair;
  bool fixedStep, aiming;
  const char* camera;  // the template the main camera was made from
};

// Calling Aim while already aiming leaves the aim view, so a repeated entry in a list is a toggle
// and not a no-op.
void use(PlayerCamera& p, Mode m) {
  switch (m) {
    case ThirdPerson:
      return p.UseCameraThirdPerson1();
    case Static:
      return p.UseStaticCamera1();
    case Cine:
      return p.UseCameraCine();
    case Aim:
      return p.UseAimCamera();
  }
}

// An even run of Aim calls ends outside the aim view: ThirdPerson, Aim, Aim, Aim, Aim goes in,
// out, in, out and finishes in third person with aiming false. With no earlier mode to return to,
// the way back is third person.
const std::vector<ModeCase> kCases = {
    {"third person", {ThirdPerson}, 0, 1, true, false, "Camera_ThirdPerson"},
    {"static view", {ThirdPerson, Static}, 0, 0, false, false, "Camera_Static"},
    {"cinematic", {ThirdPerson, Cine}, 0, 0, false, false, "Camera_Cine"},
    {"aim view", {ThirdPerson, Aim}, 1, 0, false, true, "Camera_Aim"},
    {"aim and back, twice",
     {ThirdPerson, Aim, Aim, Aim, Aim},
     0,
     1,
     true,
     false,
     "Camera_ThirdPerson"},
    {"static, aim, back", {Static, Aim, Aim}, 0, 0, false, false, "Camera_Static"},
    {"cinematic, aim, back", {Cine, Aim, Aim}, 0, 0, false, false, "Camera_Cine"},
    {"aim before any mode", {Aim}, 1, 0, false, true, "Camera_Aim"},
    {"back from aim with no mode before", {Aim, Aim}, 0, 1, true, false, "Camera_ThirdPerson"},
};

// Runs the modes one frame apart, or all within one frame.
void runCase(const ModeCase& c, bool oneFrame) {
  CameraWorld w(kScene);
  // The flag is static and not part of the world built above, so a value left by the previous case
  // could otherwise satisfy the check.
  PlayerCameraFlags::useFixedDeltaTime = !c.fixedStep;  // each case must set it
  auto* modes = w.object("Modes")->getComponent<PlayerCamera>();
  for (Mode m : c.modes) {
    use(*modes, m);
    if (!oneFrame) w.frame();
  }
  w.frame();
  const std::string where = std::string(c.what) + (oneFrame ? " (one frame)" : "");
  EXPECT_FLOAT_EQ(w.object("CrossFire")->getComponent<CanvasGroup>()->alpha, c.aimCrosshair)
      << where;
  EXPECT_FLOAT_EQ(w.object("Dot")->getComponent<CanvasGroup>()->alpha, c.dotCrosshair) << where;
  EXPECT_EQ(PlayerCamera::useFixedDeltaTime, c.fixedStep) << where;
  EXPECT_EQ(modes->isAimCameraActivated, c.aiming) << where;
  const auto cameras = w.mainCameras();
  // The next line indexes the list, so a wrong count has to stop here. The assertion returns from
  // this helper only, and the caller's loop goes on to the remaining cases.
  ASSERT_EQ(cameras.size(), 1u) << where;
  // An instance carries its template's name plus "(Clone)", which shows which template the camera
  // came from.
  EXPECT_EQ(cameras[0]->name(), std::string(c.camera) + "(Clone)") << where;
}

TEST(CameraModes, EachModeSetsItsCameraCrosshairsAndStepKind) {
  for (const auto& c : kCases) runCase(c, false);
}

// The longest case makes five switches before its only frame, and one main camera must still
// remain.
TEST(CameraModes, SwitchesWithinOneFrameStillLeaveOneMainCamera) {
  for (const auto& c : kCases) runCase(c, true);
}

TEST(CameraModes, TheAimCameraRidesOnTheAimPointAndTheStaticViewStartsAtTheHelicopter) {
  CameraWorld w(kScene);
  auto* modes = w.object("Modes")->getComponent<PlayerCamera>();
  modes->UseAimCamera();
  GameObject* aim = w.mainCameras().at(0);
  GameObject* point = w.object("AimPoint");
  ASSERT_EQ(aim->transform().parent(), &point->transform());
  EXPECT_LT(glm::length(aim->transform().localPosition() - Vec3(0, 0.2f, 0.4f)), 1e-5f);
  // The point moves, the view moves with it.
  w.object("Helicopter")->transform().setPosition(Vec3(0, 20, 0));
  // The expected point is recomputed from the aim point's new place. Its height, for example, is
  // 20 + 1 + 0.2 = 21.2, since the yaw leaves y alone.
  EXPECT_LT(glm::length(aim->transform().position() -
                        point->transform().transformPoint(Vec3(0, 0.2f, 0.4f))),
            1e-4f);

  modes->UseStaticCamera1();
  GameObject* fixed = w.mainCameras().at(0);
  // The helicopter's current position counts, not the (10, 5, 0) it had in the scene.
  EXPECT_LT(glm::length(fixed->transform().position() - Vec3(0, 20, 0)), 1e-5f);
  // The identity rotation is expected although the helicopter is yawed 90 degrees: the view takes
  // its position but not its heading.
  EXPECT_LT(angleBetween(fixed->transform().rotation(), Quat(1, 0, 0, 0)), 1e-3f);
}

TEST(CameraModes, WithoutAHelicopterTheAimViewIsNotEnteredAndTheStaticViewUsesItsTemplate) {
  CameraWorld w(kScene);
  auto* modes = w.object("Modes")->getComponent<PlayerCamera>();
  modes->UseCameraCine();
  // AimPoint is a child of the helicopter and goes with it, so the aim mode has nothing to attach
  // to.
  w.scene().destroy(w.object("Helicopter"));
  w.frame();
  modes->UseAimCamera();
  w.frame();
  EXPECT_FALSE(modes->isAimCameraActivated);
  EXPECT_EQ(w.mainCameras().at(0)->name(), "Camera_Cine(Clone)");
  EXPECT_TRUE(w.log.contains("AimCameraPoint"));

  modes->UseStaticCamera1();
  w.frame();
  EXPECT_LT(glm::length(w.mainCameras().at(0)->transform().position() - Vec3(0, 8, -20)), 1e-5f);
}

TEST(CameraModes, AMissingCrosshairIsASceneErrorAndTheModeStillChanges) {
  CameraWorld w(R"({"objects": [{"name": "Modes", "components": [{"type": "PlayerCamera",
      "cameraCine": {"template": "Camera_Cine"}}]}]})");
  auto* modes = w.object("Modes")->getComponent<PlayerCamera>();
  modes->UseCameraCine();
  EXPECT_TRUE(w.log.contains("CrossFire"));
  EXPECT_EQ(w.mainCameras().size(), 1u);
  EXPECT_FALSE(PlayerCamera::useFixedDeltaTime);
  // A mode without its template changes nothing.
  modes->UseCameraThirdPerson1();
  EXPECT_TRUE(w.log.contains("cameraThirdPerson_1 is not set"));
  // Third person would have set this to true, so false shows that the refused mode left the step
  // kind alone.
  EXPECT_FALSE(PlayerCamera::useFixedDeltaTime);
}

}  // namespace
}  // namespace sky
