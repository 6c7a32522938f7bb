// The cinematic and static views of the camera modes: the ease towards the chase point, the
// start place, and which of them rolls with the helicopter.
#include <gtest/gtest.h>

#include "game/cameras/cinematografic_camera.h"
#include "game/cameras/static_camera.h"
#include "tests/game/cameras/camera_world.h"

namespace sky {
namespace {

using test::CameraWorld;

const char* kEmpty = R"({"objects": []})";

// The object carries only the tag and a pose, with no csHellicopter, so the cameras here have to
// work from the tag and the transform alone.
GameObject* spawnHelicopter(CameraWorld& w, Vec3 at, Quat rotation = Quat(1, 0, 0, 0)) {
  GameObject* g = w.scene().createObject("Helicopter");
  g->setTag(Tags::PLAYER);
  g->transform().setPositionAndRotation(at, rotation);
  return g;
}

// A missing template records a failure and gives null without ending the test, so the name must be
// one that the project's templates contain.
GameObject* spawnTemplate(CameraWorld& w, const char* name) {
  GameObject* t = w.scene().templateNamed(name);
  EXPECT_TRUE(t) << name;
  return t ? w.scene().instantiate(*t) : nullptr;
}

TEST(CinematicCamera, ClosesTwoPercentOfItsDistancePerStepAtSpeedOneAndAStepOf20Ms) {
  CameraWorld w(kEmpty);
  GameObject* heli = spawnHelicopter(w, Vec3(0, 20, 0));
  GameObject* cam = spawnTemplate(w, "Camera_Cine");
  auto* cine = cam->getComponent<cinematograficCamera>();
  ASSERT_TRUE(cine);
  // The 0.98 below holds only for this multiplier; a changed template stops the test here.
  ASSERT_FLOAT_EQ(cine->speedMultiplier, 1.0f);
  w.frame();  // the first run; physics steps begin with the next frame
  // The helicopter never moves, so the goal is worked out once. Height and distance come from the
  // component, so the check does not depend on their values.
  const Vec3 goal = heli->transform().transformPoint(Vec3(0, cine->height, -cine->Distance));
  for (int step = 0; step < 5; ++step) {
    const float before = glm::length(cam->transform().position() - goal);
    w.frame(0.02);  // exactly one physics step
    const float after = glm::length(cam->transform().position() - goal);
    // Each step covers 1 x 0.02 of what is left: 10 units would become 9.8, then 9.604. The ratio
    // is the same from any starting distance.
    EXPECT_NEAR(after / before, 0.98f, 1e-4f) << "step " << step;
  }
}

TEST(CinematicCamera, StartsAboveTheLastPublishedPositionOrElseWhereItsTemplateStands) {
  CameraWorld w(kEmpty);
  spawnHelicopter(w, Vec3(0, 20, 0));
  EXPECT_EQ(spawnTemplate(w, "Camera_Cine")->transform().position(), Vec3(25, 18, -25));
  // The field is class-wide, so the template place has to be checked before it is set. The start
  // is one unit above it, whatever the helicopter's own transform says.
  csHellicopter::currentLocation = Vec3(3, 4, 5);
  EXPECT_EQ(spawnTemplate(w, "Camera_Cine")->transform().position(), Vec3(3, 5, 5));
}

TEST(CinematicCamera, WithoutAHelicopterStaysAndFindsOneThatAppearsLater) {
  CameraWorld w(kEmpty);
  GameObject* cam = spawnTemplate(w, "Camera_Cine");
  w.frames(10);
  EXPECT_EQ(cam->transform().position(), Vec3(25, 18, -25));
  spawnHelicopter(w, Vec3(0, 20, 0));
  w.frames(3);  // one step finds it, the next ones move
  EXPECT_NE(cam->transform().position(), Vec3(25, 18, -25));
}

TEST(SideCameras, RollingTheHelicopterRollsTheCinematicViewAndNotTheStaticOne) {
  CameraWorld w(kEmpty);
  const Quat rolled = fromEuler(0, 0, 40);
  GameObject* heli = spawnHelicopter(w, Vec3(0, 20, 0), rolled);
  GameObject* cine = spawnTemplate(w, "Camera_Cine");
  GameObject* fixed = spawnTemplate(w, "Camera_Static");
  fixed->transform().setPosition(Vec3(30, 5, 10));
  ASSERT_TRUE(fixed->getComponent<StaticCamera>());
  // At 2% per step, 0.98^400 leaves about 0.0003 of the starting distance.
  w.frames(400);  // 8 s: the cinematic ease has settled
  const Vec3 heliPos = heli->transform().position();
  for (GameObject* cam : {cine, fixed}) {
    const Vec3 towards = glm::normalize(heliPos - cam->transform().position());
    EXPECT_GT(glm::dot(cam->transform().forward(), towards), 0.999f) << cam->name();
  }
  // Upright: the right axis stays level. Rolled: it tilts with the helicopter's.
  EXPECT_NEAR(fixed->transform().right().y, 0.0f, 1e-4f);
  // The chase point has x 0 in the helicopter's frame, so the line of sight is square to its right
  // axis and both can share that axis.
  EXPECT_GT(glm::dot(cine->transform().right(), heli->transform().right()), 0.9999f);
  // A roll of 40 degrees lifts the right axis by sin 40, about 0.64, hence the bound of 0.6.
  EXPECT_GT(std::abs(cine->transform().right().y), 0.6f);
}

TEST(StaticCamera, StaysWhereItIsPlacedAndFollowsAReplacementHelicopter) {
  CameraWorld w(kEmpty);
  GameObject* first = spawnHelicopter(w, Vec3(10, 5, 0));
  GameObject* cam = spawnTemplate(w, "Camera_Static");
  // Level with both helicopters, so the expected directions are plain +x and then +z.
  cam->transform().setPosition(Vec3(0, 5, 0));
  w.frames(2);
  EXPECT_GT(glm::dot(cam->transform().forward(), Vec3(1, 0, 0)), 0.9999f);
  w.scene().destroy(first);
  spawnHelicopter(w, Vec3(0, 5, 10));
  // A destroyed helicopter can still carry its tag until its last frame ends, so the camera gets a
  // few frames to change over.
  w.frames(3);
  EXPECT_EQ(cam->transform().position(), Vec3(0, 5, 0));
  EXPECT_GT(glm::dot(cam->transform().forward(), Vec3(0, 0, 1)), 0.9999f);
}

}  // namespace
}  // namespace sky
