// The follow camera: per-model placement, the hover height, the spring, the look, and
// finding the helicopter again after a replacement.
#include "game/cameras/follow_camera.h"

#include <gtest/gtest.h>

#include "tests/game/cameras/camera_world.h"

namespace sky {
namespace {

using test::CameraWorld;

const char* kEmpty = R"({"objects": []})";

// A stand-in helicopter: tagged "Player", with a csHellicopter naming its model.
GameObject* spawnHelicopter(CameraWorld& w, const std::string& model, Vec3 at = Vec3(0.0f)) {
  GameObject* g = w.scene().createObject("Helicopter");
  g->setTag(Tags::PLAYER);
  g->transform().setPosition(at);
  g->addComponent<csHellicopter>()->helicopterNameModel = model;
  return g;
}

csFollowCamera* spawnCamera(CameraWorld& w) {
  GameObject* t = w.scene().templateNamed("Camera_ThirdPerson");
  EXPECT_TRUE(t);
  return w.scene().instantiate(*t)->getComponent<csFollowCamera>();
}

struct PlacementCase {
  std::string model;
  float height, distance, staticHeight;
};

TEST(FollowCamera, TakesHeightAndDistanceFromTheModelAndRegistersWithTheHelicopter) {
  const std::vector<PlacementCase> cases = {
      {Strings::LITTLE_BIRD_HELICOPTER, 5.5f, 10, 3.4f},
      {Strings::APACHE_HELICOPTER, 8, 17, 7},
      {Strings::POLICE_HELICOPTER, 5.5f, 12, 5},
      {"Prototype", 5.5f, 10, 0},  // the template's values, no hover height
  };
  for (const auto& c : cases) {
    CameraWorld w(kEmpty);
    GameObject* heli = spawnHelicopter(w, c.model);
    csFollowCamera* cam = spawnCamera(w);
    EXPECT_FLOAT_EQ(cam->Height, c.height) << c.model;
    EXPECT_FLOAT_EQ(cam->Distance, c.distance) << c.model;
    EXPECT_FLOAT_EQ(cam->staticHeight, c.staticHeight) << c.model;
    EXPECT_FLOAT_EQ(cam->currentHeight, c.height) << c.model;
    EXPECT_EQ(heli->getComponent<csHellicopter>()->currentThirdPersonCamera.get(), cam);
  }
}

TEST(FollowCamera, StartsAboveTheLastPublishedPositionOrElseAtItsTemplatePlace) {
  CameraWorld w(kEmpty);
  spawnHelicopter(w, Strings::POLICE_HELICOPTER);
  EXPECT_EQ(spawnCamera(w)->transform().position(), Vec3(0, 6, -10));
  csHellicopter::currentLocation = Vec3(3, 4, 5);
  EXPECT_EQ(spawnCamera(w)->transform().position(), Vec3(3, 5, 5));
}

TEST(FollowCamera, SettlesBehindAndAboveTheHelicopterInItsFrameAndLooksAtIt) {
  CameraWorld w(kEmpty);
  GameObject* heli = spawnHelicopter(w, Strings::LITTLE_BIRD_HELICOPTER, Vec3(0, 10, 0));
  heli->transform().setRotation(fromEuler(0, 90, 0));  // nose along +x
  csFollowCamera* cam = spawnCamera(w);
  w.frames(600);
  // Behind is -x now; 5.5 up.
  EXPECT_LT(glm::length(cam->transform().position() - Vec3(-10, 15.5f, 0)), 1e-2f);
  const Vec3 towards = glm::normalize(Vec3(0, 10, 0) - cam->transform().position());
  EXPECT_GT(glm::dot(cam->transform().forward(), towards), 0.9999f);
}

TEST(FollowCamera, SinksOnePercentPerStepWhileTheHelicopterHoversStillAndRisesAfter) {
  CameraWorld w(kEmpty);
  spawnHelicopter(w, Strings::APACHE_HELICOPTER);
  csFollowCamera* cam = spawnCamera(w);
  w.frame();  // the first run; physics steps start in the next frame
  cam->isHelicopterOnStaticMod = true;
  w.frame();
  EXPECT_FLOAT_EQ(cam->currentHeight, 8 + (7 - 8) * 0.01f);
  w.frames(1000);
  EXPECT_NEAR(cam->currentHeight, 7, 1e-3f);
  cam->isHelicopterOnStaticMod = false;
  w.frames(1000);
  EXPECT_NEAR(cam->currentHeight, 8, 1e-3f);
}

TEST(FollowCamera, WithoutAHelicopterKeepsLookingAndStaysPut) {
  CameraWorld w(kEmpty);
  csFollowCamera* cam = spawnCamera(w);
  const Vec3 start = cam->transform().position();
  const Quat facing = cam->transform().rotation();
  w.frames(20);
  EXPECT_EQ(cam->transform().position(), start);
  EXPECT_EQ(cam->transform().rotation(), facing);
  GameObject* heli = spawnHelicopter(w, Strings::POLICE_HELICOPTER);
  w.frame();
  EXPECT_EQ(cam->target.get(), heli);
  EXPECT_FLOAT_EQ(cam->Distance, 12);
}

// A replacement destroys the old helicopter and creates the new one in the same frame;
// both carry the tag until the end of that frame.
TEST(FollowCamera, EndsUpOnTheNewHelicopterAfterAReplacement) {
  CameraWorld w(kEmpty);
  GameObject* old = spawnHelicopter(w, Strings::LITTLE_BIRD_HELICOPTER);
  csFollowCamera* oldCam = spawnCamera(w);
  w.frames(2);
  ASSERT_EQ(oldCam->target.get(), old);

  w.scene().destroy(old);
  w.scene().destroy(&oldCam->gameObject());
  GameObject* fresh = spawnHelicopter(w, Strings::APACHE_HELICOPTER, Vec3(50, 0, 0));
  csFollowCamera* cam = spawnCamera(w);
  EXPECT_EQ(cam->target.get(), fresh);
  w.frames(3);
  EXPECT_EQ(cam->target.get(), fresh);
  EXPECT_EQ(fresh->getComponent<csHellicopter>()->currentThirdPersonCamera.get(), cam);
  EXPECT_FLOAT_EQ(cam->Height, 8);

  // A camera that outlives its helicopter moves over to the next one as well.
  w.scene().destroy(fresh);
  w.frame();
  GameObject* third = spawnHelicopter(w, Strings::POLICE_HELICOPTER);
  w.frame();
  EXPECT_EQ(cam->target.get(), third);
  EXPECT_EQ(third->getComponent<csHellicopter>()->currentThirdPersonCamera.get(), cam);
}

}  // namespace
}  // namespace sky
