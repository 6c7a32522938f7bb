// The Animator component running the cockroach in an engine: parameters from the game and from the
// headless runner's field writes, states stepped by game time, poses applied to named parts.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/fields_io.h"
#include "engine/core/game_object.h"
#include "game/enemies/cockroach_animation.h"

namespace sky {
namespace {

constexpr double kDt = 0.02;

struct AnimWorld : ::testing::Test {
  Log log;
  Engine engine{log};
  AnimWorld() {
    registerAnimComponents(engine.registry);
    cockroach::addController(engine.assets);
    engine.switchScene(engine.createScene("test"));
  }
  ~AnimWorld() override { engine.unloadScene(); }
  // A cockroach root with a body and one leg under it, as its model gives them.
  GameObject* roach(bool withParts = true) {
    GameObject* root = engine.scene().createObject("Roach");
    if (withParts) {
      GameObject* body = engine.scene().createObject("body", &root->transform());
      body->transform().setLocalPosition({0, 0.45f, 0});
      GameObject* leg = engine.scene().createObject("leg_front_left", &body->transform());
      leg->transform().setLocalPosition({-0.35f, -0.03f, 0.55f});
    }
    root->setActive(false);  // the controller is named before the Animator starts
    root->addComponent<Animator>()->controller = "cockroach";
    root->setActive(true);
    return root;
  }
  void run(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5); ++i) engine.stepFrame(kDt);
  }
  Transform& part(GameObject* root, const char* path) { return *root->transform().find(path); }
};

TEST_F(AnimWorld, SpeedMakesItWalkAndSwingItsLegs) {
  GameObject* r = roach();
  auto* a = r->getComponent<Animator>();
  EXPECT_EQ(a->stateName(), "Idle");
  EXPECT_TRUE(a->setFloat("speed", 4.0f));
  run(0.5);
  EXPECT_EQ(a->stateName(), "Walk");
  Transform& leg = part(r, "body/leg_front_left");
  const Quat before = leg.localRotation();
  run(0.13);  // about a quarter stride at 4 units per second
  EXPECT_GT(angleBetween(before, leg.localRotation()), 10.0f);
  // The clips move parts about their rest placement, which stays.
  EXPECT_EQ(leg.localPosition(), Vec3(-0.35f, -0.03f, 0.55f));
  EXPECT_EQ(r->transform().position(), Vec3(0.0f));  // the root is the game's to move
}

TEST_F(AnimWorld, RunnerSeesAndSetsParametersAsFields) {
  GameObject* r = roach();
  auto* a = r->getComponent<Animator>();
  EXPECT_EQ(callOperation(*a, "SetTrigger", Json::array({"attack"}), nullptr), "");
  EXPECT_EQ(readField(*a, "attack", nullptr), Json(true));
  engine.stepFrame(kDt);
  EXPECT_EQ(readField(*a, "state", nullptr), Json("Attack"));
  EXPECT_EQ(readField(*a, "attack", nullptr), Json(false));  // consumed
  EXPECT_EQ(writeField(*a, "speed", 2.5, nullptr), "");
  EXPECT_EQ(a->getFloat("speed"), 2.5f);
  EXPECT_EQ(writeField(*a, "die", true, nullptr), "");
  run(0.2);
  EXPECT_EQ(readField(*a, "state", nullptr), Json("Die"));
  run(1.0);
  // On its back.
  EXPECT_LT((part(r, "body").localRotation() * Vec3(0, 1, 0)).y, -0.99f);
}

TEST_F(AnimWorld, PausedGameHoldsTheAnimation) {
  GameObject* r = roach();
  auto* a = r->getComponent<Animator>();
  a->setFloat("speed", 4.0f);
  run(0.5);
  const float t = readField(*a, "stateTime", nullptr)->get<float>();
  const Quat leg = part(r, "body/leg_front_left").localRotation();
  engine.time.timeScale = 0.0f;
  run(1.0);
  EXPECT_EQ(readField(*a, "stateTime", nullptr)->get<float>(), t);
  EXPECT_EQ(part(r, "body/leg_front_left").localRotation(), leg);
}

TEST_F(AnimWorld, WithoutPartObjectsStatesRunAndNoPoseIsMade) {
  GameObject* r = roach(false);
  auto* a = r->getComponent<Animator>();
  a->setTrigger("die");
  run(0.1);
  EXPECT_EQ(a->stateName(), "Die");
  EXPECT_FALSE(a->machine()->evaluatesPose());
  a->wantPose();  // a renderer drawing the parts itself
  run(1.0);
  EXPECT_TRUE(a->machine()->evaluatesPose());
  const int body = a->machine()->rig().find("body");
  EXPECT_LT((a->machine()->pose().parts[body].rotation * Vec3(0, 1, 0)).y, -0.99f);
}

TEST_F(AnimWorld, CopiesKeepControllerAndParameters) {
  GameObject* r = roach();
  r->getComponent<Animator>()->setFloat("speed", 3.0f);
  GameObject* copy = engine.scene().instantiate(*r);
  EXPECT_EQ(copy->getComponent<Animator>()->getFloat("speed"), 3.0f);
  EXPECT_TRUE(log.messages().empty()) << log.messages().front().text;
}

TEST_F(AnimWorld, UnknownControllerIsReportedOnce) {
  GameObject* g = engine.scene().createObject("Odd");
  g->setActive(false);
  auto* a = g->addComponent<Animator>();
  a->controller = "dragon";
  g->setActive(true);
  EXPECT_FALSE(a->setFloat("speed", 1.0f));
  EXPECT_FALSE(a->setTrigger("attack"));
  run(0.1);
  EXPECT_EQ(a->stateName(), "");
  EXPECT_EQ(log.messages().size(), 1u);
  EXPECT_TRUE(log.contains("Animator on \"Odd\": unknown controller \"dragon\""));
}

}  // namespace
}  // namespace sky
