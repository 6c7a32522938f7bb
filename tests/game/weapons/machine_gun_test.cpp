// The machine gun in a small level: the magazine and the tracer over a held "Fire1", the
// bullet's flight before an impact, the 0.5 impact sphere with its damage and pushes.
// The gun stands at (0, 1, 0) looking along +z; a wall on "Shootable" has its face 30 away.
#include <gtest/gtest.h>

#include "engine/particles/particle_system.h"
#include "engine/physics/rigidbody.h"
#include "game/enemies/enemy_health.h"
#include "game/enemies/score_manager.h"
#include "game/weapons/machine_gun_shooting.h"
#include "game/weapons/shooting_mod.h"
#include "tests/game/weapons/combat_world.h"

namespace sky::test {
namespace {

// The impact "template" is an inactive scene object: its copies stay, so they can be
// counted (one per ray that hit).
const char* kGunRange = R"(
  {"name": "ImpactProbe", "active": false},
  {"name": "Gun", "position": [0, 1, 0],
   "components": [
     {"type": "AudioSource", "playOnAwake": false},
     {"type": "MachineGunShooting", "tracerBulletParticleSystem": {"ref": "Tracer"},
      "impactParticles": {"ref": "ImpactProbe"}}],
   "children": [{"name": "Tracer",
                 "components": [{"type": "ParticleSystem", "effect": "tracer", "playOnAwake": false}]}]},
  {"name": "Wall", "layer": "Shootable", "position": [0, 1, 31],
   "components": [{"type": "BoxCollider", "size": [20, 20, 2]}]})";

// An enemy body just in front of the wall, within 0.5 of where the shots land.
std::string enemy(const char* name, float z, int health, const char* extraCollider = "") {
  return std::string(R"(,{"name": ")") + name + R"(", "layer": "Enemies", "position": [0, 1, )" +
         std::to_string(z) + R"(],
     "components": [{"type": "Rigidbody", "isKinematic": true},
                    {"type": "BoxCollider", "size": [0.4, 0.4, 0.4]})" +
         extraCollider + R"(,
                    {"type": "Enemy_Health", "startingHealth": )" +
         std::to_string(health) + "}]}";
}

struct MachineGunTest : ::testing::Test {
  CombatWorld world;
  MachineGunShooting* gun = nullptr;
  ParticleSystem* tracer = nullptr;

  void load(const std::string& extra = "") {
    world.load(std::string(kGunRange) + extra);
    gun = world.get<MachineGunShooting>("Gun");
    tracer = world.get<ParticleSystem>("Tracer");
    ASSERT_TRUE(gun && tracer);
  }
  int impacts() {
    int n = 0;
    for (auto& o : world.scene().objects())
      if (o->name() == "ImpactProbe(Clone)" && !o->isDestroyed()) ++n;
    return n;
  }
  int bullets() { return gun->bulletsLeft(); }
};

TEST_F(MachineGunTest, HoldingFireFromAFullMagazine) {
  load();
  world.press("Fire1");
  // Round 1 only starts the tracer: no ray.
  int frame = 0;
  while (bullets() == 30 && frame < 10) world.frame(), ++frame;
  ASSERT_EQ(bullets(), 29);
  EXPECT_TRUE(tracer->isEmitting());
  // Rounds 2..30: one ray each, a shot at most every 0.05 s (every third 0.02 s frame).
  int shots = 0, lastShotFrame = frame, closestGap = 1000;
  int before = bullets();
  while (bullets() > 0 && frame < 500) {
    world.frame(), ++frame;
    if (bullets() != before) {
      closestGap = std::min(closestGap, frame - lastShotFrame);
      lastShotFrame = frame;
      before = bullets();
      ++shots;
    }
  }
  EXPECT_EQ(shots, 29);
  EXPECT_EQ(closestGap, 3);
  world.seconds(0.6);  // the last rays' impacts land
  EXPECT_EQ(impacts(), 29);
  // The next firing frame after the 30th round began the reload; it takes 1.5 s.
  EXPECT_TRUE(gun->isReloading);
  EXPECT_FALSE(tracer->isEmitting());
  world.seconds(1.5 - 0.6 - 0.1);
  EXPECT_TRUE(gun->isReloading);
  EXPECT_EQ(bullets(), 0);
  world.seconds(0.2);
  EXPECT_FALSE(gun->isReloading);
  // The first round after the reload again only starts the tracer; rays follow.
  ASSERT_TRUE(world.stepUntil([&] { return bullets() < 30; }));
  EXPECT_EQ(bullets(), 29);
  EXPECT_TRUE(tracer->isEmitting());
  ASSERT_TRUE(world.stepUntil([&] { return bullets() <= 27; }));
  world.release("Fire1");
  world.seconds(0.6);
  EXPECT_EQ(impacts(), 29 + 2);
}

TEST_F(MachineGunTest, ATapSpendsOneRoundAndCastsNoRay) {
  load();
  world.press("Fire1");
  world.frames(3);
  world.release("Fire1");
  world.seconds(1.0);
  EXPECT_EQ(bullets(), 29);
  EXPECT_EQ(impacts(), 0);
  EXPECT_FALSE(tracer->isEmitting());
}

TEST_F(MachineGunTest, NothingFiresInAMissileModeOrWhilePaused) {
  load();
  struct Case {
    const char* what;
    int mod;
    float timeScale;
  };
  for (Case c : {Case{"homing", ShootingMod::HOMING_MISSILE_ON, 1},
                 Case{"straight", ShootingMod::HOMING_MISSILE_OFF, 1},
                 Case{"paused", ShootingMod::MACHINE_GUN, 0}}) {
    world.get<ShootingMod>("PlayerRespawn")->mod = c.mod;
    world.app.engine.time.timeScale = c.timeScale;
    writeField(*gun, "currentBullets", 0, nullptr);  // empty: would reload if it fired
    world.press("Fire1");
    world.seconds(1.0);
    world.release("Fire1");
    EXPECT_FALSE(gun->isReloading) << c.what;
    EXPECT_EQ(bullets(), 0) << c.what;
  }
}

TEST_F(MachineGunTest, AHitThirtyAwayLandsHalfASecondAfterTheShot) {
  load(enemy("Roach", 29.7f, 1000));
  auto* health = world.get<Enemy_Health>("Roach");
  world.press("Fire1");
  ASSERT_TRUE(world.stepUntil([&] { return bullets() <= 28; }));  // round 2: the ray
  world.release("Fire1");
  world.frames(24);  // 0.48 s
  EXPECT_EQ(impacts(), 0);
  EXPECT_EQ(health->currentHealth, 1000);
  world.frames(2);  // 0.52 s
  EXPECT_EQ(impacts(), 1);
  EXPECT_EQ(health->currentHealth, 1000 - 120);
}

TEST_F(MachineGunTest, TheImpactSphereDecidesWhoIsHurt) {
  struct Case {
    const char* what;
    float z;            // the enemy's centre; its collider is 0.4 across
    const char* extra;  // a second collider on the enemy
    int damagePerRay;
  };
  const Case cases[] = {
      {"one collider within 0.5", 29.7f, "", 120},
      {"two colliders within 0.5", 29.7f,
       R"(,{"type": "BoxCollider", "size": [0.3, 0.3, 0.3], "center": [0, 0, 0.05]})", 240},
      {"nearest face 0.6 away", 29.2f, "", 0},
  };
  for (const Case& c : cases) {
    CombatWorld fresh;
    fresh.load(std::string(kGunRange) + enemy("Roach", c.z, 1000, c.extra));
    auto* shooter = fresh.get<MachineGunShooting>("Gun");
    fresh.press("Fire1");
    ASSERT_TRUE(fresh.stepUntil([&] { return shooter->bulletsLeft() <= 27; }));  // tracer, 2 rays
    fresh.release("Fire1");
    fresh.seconds(1.0);
    EXPECT_EQ(fresh.get<Enemy_Health>("Roach")->currentHealth, 1000 - 2 * c.damagePerRay) << c.what;
  }
}

TEST_F(MachineGunTest, ImpactsPushMovableObjectsAndThrowDeadBodies) {
  // A weightless crate on "Dinamic Objects" in front of the wall takes the ray itself; a
  // dead enemy lying at the wall is thrown again by later hits, upwards.
  load(R"(,{"name": "Crate", "layer": "Dinamic Objects", "position": [3, 1, 29.7],
            "components": [{"type": "Rigidbody", "useGravity": false},
                           {"type": "BoxCollider", "size": [0.4, 0.4, 0.4]}]})" +
       enemy("Roach", 29.7f, 1));
  auto* health = world.get<Enemy_Health>("Roach");
  health->TakeDamage(5);  // dead before the first shot: no further damage, but thrown
  auto* roachBody = world.get<Rigidbody>("Roach");
  ASSERT_FALSE(roachBody->isKinematic());  // death hands the body to the physics
  roachBody->setUseGravity(false);
  world.press("Fire1");
  ASSERT_TRUE(world.stepUntil([&] { return bullets() <= 28; }));
  world.release("Fire1");
  world.seconds(0.6);
  EXPECT_EQ(health->currentHealth, 1 - 5);
  const Vec3 thrown = roachBody->velocity();
  EXPECT_GT(magnitude(thrown), 0);
  EXPECT_GT(thrown.y, 0);  // the upward modifier lifts it
  // The crate is beside the line of fire: aim at it and shoot once more.
  world.named("Gun")->transform().lookAt(Vec3(3, 1, 29.5));
  world.press("Fire1");
  ASSERT_TRUE(world.stepUntil([&] { return bullets() <= 26; }));  // a new burst: tracer, ray
  world.release("Fire1");
  world.seconds(0.6);
  EXPECT_GT(magnitude(world.get<Rigidbody>("Crate")->velocity()), 0);
}

TEST_F(MachineGunTest, TheGunKillsACockroachOfTheGame) {
  // The game's cockroach on flat ground: the ray stops at its hit box and the impact
  // sphere reaches its body.
  load(R"(,{"name": "Ground", "layer": "Walkable Surface", "position": [0, -0.5, 0],
            "components": [{"type": "BoxCollider", "size": [100, 1, 100]}]},
           {"template": "Cockroach", "name": "Roach", "position": [0, 0, 12], "rotation": [0, 90, 0]})");
  world.named("Gun")->transform().setPosition(Vec3(0, 0.8f, 0));
  auto* health = world.get<Enemy_Health>("Roach");
  ASSERT_TRUE(health);
  world.press("Fire1");
  ASSERT_TRUE(world.stepUntil([&] { return bullets() <= 28; }));
  world.release("Fire1");
  world.seconds(0.5);
  EXPECT_TRUE(health->isDead);
  EXPECT_EQ(world.get<ScoreManager>("ScoreLabel")->score, 10);
}

}  // namespace
}  // namespace sky::test
