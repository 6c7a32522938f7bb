// What a missile's contact and blast do: which layers set it off and which leave a scorch
// mark; the trail left in the air and the removal 5 s later; damage and push of enemies.
#include <gtest/gtest.h>

#include "engine/core/fields_io.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/rigidbody.h"
#include "game/enemies/enemy_health.h"
#include "game/weapons/explotion_marks.h"
#include "game/weapons/homing_missile.h"
#include "tests/game/weapons/combat_world.h"

namespace sky::test {
namespace {

// Holds a world and the missile fired in it for the trail test; the other two tests build a fresh
// world per case. A level must be loaded before fire(), which takes the missile template from the
// current scene.
struct BlastTest : ::testing::Test {
  CombatWorld world;
  HomingMissile* missile = nullptr;
  // Turns false once the object is removed, so it can still be asked when the `missile` pointer
  // may no longer be used.
  Ref<GameObject> missileRef;

  // A straight missile at (0, 1, 0) flying along +z at the point (0, 1, 6).
  void fire() {
    GameObject* t = world.scene().templateNamed("Missile");
    ASSERT_TRUE(t);
    GameObject* copy = world.scene().instantiate(*t, Vec3(0, 1, 0), Quat(1, 0, 0, 0));
    missile = copy->getComponent<HomingMissile>();
    missile->targetPosition = Vec3(0, 1, 6);
    missileRef = copy->selfRef();
  }
  int marks() { return static_cast<int>(world.all<ExplotionMarks>().size()); }
};

TEST_F(BlastTest, WhatAStrikeSetsOff) {
  struct Case {
    const char* layer;
    bool explodes;
    bool marks;
  };
  const Case cases[] = {
      {"Walkable Surface", true, true}, {"Shootable", true, true},        {"Enemies", true, false},
      {"Missile", true, false},         {"Dinamic Objects", true, false}, {"Default", false, false},
  };
  for (const Case& c : cases) {
    // A new world per case keeps one case's marks and missile out of the next one's counts.
    CombatWorld fresh;
    // The component list is left open here, so that Enemy_Health can be appended before load()
    // receives the closing brackets.
    std::string extra =
        std::string(R"({"name": "Block", "layer": ")") + c.layer +
        R"(", "position": [0, 1, 6], "components": [{"type": "BoxCollider", "size": [4, 4, 1]})";
    if (std::string(c.layer) == "Enemies") extra += R"(, {"type": "Enemy_Health"})";
    fresh.load(extra + "]}");
    GameObject* t = fresh.scene().templateNamed("Missile");
    ASSERT_TRUE(t);
    auto* m = fresh.scene()
                  .instantiate(*t, Vec3(0, 1, 0), Quat(1, 0, 0, 0))
                  ->getComponent<HomingMissile>();
    m->targetPosition = Vec3(0, 1, 6);
    // 75 frames: enough to reach the block's near face at z = 5.5, yet well short of the removal 5
    // s after a strike, so `m` can still be read.
    fresh.seconds(1.5);
    EXPECT_EQ(m->exploded(), c.explodes) << c.layer;
    EXPECT_EQ(static_cast<int>(fresh.all<ExplotionMarks>().size()), c.marks ? 1 : 0) << c.layer;
  }
}

TEST_F(BlastTest, TheTrailStaysInTheAirAndEverythingGoesFiveSecondsLater) {
  world.load(R"({"name": "Ground", "layer": "Walkable Surface", "position": [0, 1, 6],
                 "components": [{"type": "BoxCollider", "size": [4, 4, 1]}]})");
  fire();
  // Both references are taken before the strike, because the blast destroys the body and moves the
  // trail out from under the missile.
  Ref<GameObject> body = missile->missileMod;
  Ref<GameObject> trail = missile->smoke->gameObject().selfRef();
  world.seconds(1.5);
  ASSERT_TRUE(missile->exploded());
  EXPECT_FALSE(body);  // the visible missile is gone at once
  ASSERT_TRUE(trail);
  EXPECT_EQ(trail->transform().parent(), &world.named("Enviroment")->transform());
  // No new smoke is emitted, while the trail object itself lives on under "Enviroment".
  EXPECT_EQ(missile->smoke->emissionRate(), 0);
  bool explosionUnderEnviroment = false;
  for (Transform* ch : world.named("Enviroment")->transform().children())
    explosionUnderEnviroment |= ch->gameObject().name() == "Explosion(Clone)";
  EXPECT_TRUE(explosionUnderEnviroment);
  // This reaches 5.5 s after firing, and the next step 6.5 s. A strike between 0.5 s and 1.5 s is
  // therefore still within its 5 s at the first check and past them at the second.
  world.seconds(4.0);
  EXPECT_TRUE(missileRef);
  world.seconds(1.0);
  EXPECT_FALSE(missileRef);
  EXPECT_FALSE(trail);
  EXPECT_EQ(marks(), 1);  // the scorch mark stays
}

TEST_F(BlastTest, EnemiesInTheBlastAreHurtAndPushedByTheOutcome) {
  // Dynamic, weightless test bodies beside the missile, so the push shows in the velocity.
  struct Case {
    const char* what;
    int health;
    const char* extraCollider;
    // The blast takes 50 for each collider it finds: 1000 becomes 950 with one and 900 with two.
    // Health is not held at zero, so 40 becomes -10.
    int healthAfter;
  };
  const Case cases[] = {
      {"survives", 1000, "", 950},
      {"killed", 40, "", -10},
      {"two colliders", 1000, R"(, {"type": "BoxCollider", "size": [0.3, 0.3, 0.3]})", 900},
  };
  // Kept outside the loop because the last check compares the killed body's speed with the
  // survivor's; the two-collider speed only has to be above zero.
  float speed[3] = {};
  for (int i = 0; i < 3; ++i) {
    const Case& c = cases[i];
    CombatWorld fresh;
    fresh.load(std::string(R"({"name": "Roach", "layer": "Enemies", "position": [0.7, 1, 0],
      "components": [{"type": "Rigidbody", "useGravity": false, "angularDrag": 0},
                     {"type": "BoxCollider", "size": [0.4, 0.4, 0.4]})") +
               c.extraCollider + R"(, {"type": "Enemy_Health", "startingHealth": )" +
               std::to_string(c.health) + "}]}");
    GameObject* t = fresh.scene().templateNamed("Missile");
    GameObject* copy = fresh.scene().instantiate(*t, Vec3(0, 1, 0), Quat(1, 0, 0, 0));
    // Sets the blast off by name where the missile starts, 0.7 from the enemy's centre, without
    // any flight. An empty string means that the call went through.
    EXPECT_EQ(
        callOperation(*copy->getComponent<HomingMissile>(), "Exploit", Json::array(), nullptr), "");
    // One physics step turns the push into a velocity that can be read; without gravity, nothing
    // else adds to it.
    fresh.frame();
    auto* enemy = fresh.get<Enemy_Health>("Roach");
    EXPECT_EQ(enemy->currentHealth, c.healthAfter) << c.what;
    speed[i] = magnitude(fresh.get<Rigidbody>("Roach")->velocity());
    EXPECT_GT(speed[i], 0) << c.what;
  }
  // A body killed by the blast gets the whole power (10), a survivor 0.3 of it.
  EXPECT_NEAR(speed[1] / speed[0], 10.0 / 3.0, 0.05);
}

}  // namespace
}  // namespace sky::test
