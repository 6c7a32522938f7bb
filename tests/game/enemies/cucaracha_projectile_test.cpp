// The flying cockroach on a flat level: the quota, the turn and take-off, the blast on
// the ground beside the helicopter and on the helicopter itself, the one warning.
#include "game/enemies/cucaracha_projectile.h"

#include "engine/audio/audio_source.h"
#include "engine/nav/nav_components.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "game/enemies/enemy_ai.h"
#include "game/enemies/enemy_attack.h"
#include "game/enemies/enemy_health.h"
#include "game/enemies/levels_manager.h"
#include "game/enemies/score_manager.h"
#include "tests/game/enemies/enemy_world.h"

namespace sky::test {
namespace {

using Manager = Enemy_RespawnManager;

struct ProjectileTest : ::testing::Test {
  EnemyWorld world;
  Cucaracha_Projectile& flyer(const char* name = "Roach") {
    return world.on<Cucaracha_Projectile>(name);
  }
  // As TriggerIgnition does when its wait is over and the quota allows.
  void grant(Cucaracha_Projectile& p) {
    p.isIgnitionInProgress = true;
    p.ignition = true;
    Manager::currentEnemiesFlying += 1;
    Manager::currentEnemiesFlew += 1;
  }
  int explosions() {
    int n = 0;
    for (Transform* t : world.named("Enviroment")->transform().children())
      n += t->gameObject().getComponent<ParticleSystem>() != nullptr;
    return n;
  }
};

TEST_F(ProjectileTest, NobodyAsksForAFlightWithoutAQuota) {
  world.loadLevel(roach("Roach", {-10, 0, 0}));
  world.seconds(1);
  EXPECT_FALSE(flyer().isIgnitionInProgress);
  Manager::maxEnemiesToFly = 1;
  Manager::maxEnemiesFlyingAtSameTime = 1;
  world.frame();
  EXPECT_TRUE(flyer().isIgnitionInProgress);  // its wait of 2 to 179 s has begun
  EXPECT_FALSE(flyer().ignition);
}

TEST_F(ProjectileTest, AtLevelsOneAndTwoNoCockroachEverTakesOff) {
  world.loadLevel(
      roach("Roach", {-10, 0, 0}) + "," +
      Json{{"name", "Waves"},
           {"components",
            {{{"type", "Enemy_RespawnManager"}, {"cucaracha", {{"template", "Cockroach"}}}}}}}
          .dump());
  Manager& m = world.on<Manager>("Waves");
  for (int level = 1; level <= 2; ++level) {
    EXPECT_EQ(world.on<LevelsManager>("GameManager").currentLevel, level);
    world.seconds(3);
    EXPECT_EQ(Manager::maxEnemiesToFly, 0);
    EXPECT_FALSE(flyer().isIgnitionInProgress);
    EXPECT_EQ(Manager::currentEnemiesFlew, 0);
    m.isLevelCompleted = true;
    m.stopAllRoutines();
    world.frame();
  }
  EXPECT_EQ(world.on<LevelsManager>("GameManager").currentLevel, 3);
  world.frame();
  EXPECT_TRUE(flyer().isIgnitionInProgress);  // from level 3 on it asks
}

TEST_F(ProjectileTest, AGrantedChaserTurnsOnlyOnceTheChaseIsOver) {
  world.loadLevel(roach("Roach", {-6, 0, 0}));
  world.placeHelicopter({0, 0, 0}, true);
  world.frames(3);
  ASSERT_TRUE(world.on<Enemy_AI>("Roach").isChasing);
  grant(flyer());
  world.seconds(0.5);
  EXPECT_FALSE(flyer().isFacingTarget);
  world.placeHelicopter({0, 8, 30}, false);  // takes off and away: the chase ends
  world.frames(2);
  EXPECT_TRUE(flyer().isFacingTarget);
  EXPECT_FALSE(world.on<Enemy_AI>("Roach").enabled());
  EXPECT_FALSE(world.on<Enemy_Attack>("Roach").enabled());
  EXPECT_FALSE(world.on<Enemy_Health>("Roach").nav->enabled());
  world.seconds(0.16);  // the 0.1 s turn, then the take-off in the next frame
  EXPECT_TRUE(flyer().isTargetFaced);
  EXPECT_TRUE(flyer().isFired);
  EXPECT_TRUE(flyer().wings);
  EXPECT_EQ(world.on<Rigidbody>("Roach").mass(), 0.1f);
}

TEST_F(ProjectileTest, AnEnemyKilledDuringItsTurnNeverTakesOff) {
  world.loadLevel(roach("Roach", {-6, 0, 0}));
  world.placeHelicopter({0, 8, 0}, false);
  grant(flyer());
  world.frames(2);
  world.on<Enemy_Health>("Roach").TakeDamage(1000);
  world.seconds(1);
  EXPECT_TRUE(flyer().isTargetFaced);
  EXPECT_FALSE(flyer().isFired);
  EXPECT_FALSE(flyer().wings);
  EXPECT_EQ(Manager::currentEnemiesFlew, 1);  // the flight was counted all the same
}

// Where the flyer strikes decides the effect; the helicopter is damaged once either way.
TEST_F(ProjectileTest, TheBlastDamagesTheHelicopterOnceAndShowsOnlyOnAHit) {
  struct Case {
    const char* what;
    Json collider;  // the helicopter's box
    float radius;   // of the blast
    bool effect;
  };
  const Case cases[] = {
      // Low and off to one side of the point the flyer aims at: it strikes the ground
      // next to the helicopter, within the blast radius of it.
      {"ground beside it",
       {{"type", "BoxCollider"}, {"size", {4, 0.6, 1}}, {"center", {0, 0.3, 1.3}}},
       1,
       false},
      // The template's blast reaches what the head (1.2 ahead of the feet) struck.
      {"the helicopter",
       {{"type", "BoxCollider"}, {"size", {3, 2, 3}}, {"center", {0, 1, 0}}},
       2,
       true},
  };
  for (const Case& c : cases) {
    EnemyWorld w;
    w.loadLevel(roach("Roach", {-7, 0, 0}), c.collider);
    w.placeHelicopter({0, 0, 0}, false);
    auto& p = w.on<Cucaracha_Projectile>("Roach");
    p.explosionRadius = c.radius;
    grant(p);
    ASSERT_TRUE(w.stepUntil([&] { return p.isCollisioned; }, 300)) << c.what;
    EXPECT_EQ(w.health().currentHealth, 70.0f) << c.what;
    EXPECT_TRUE(p.playerTookDamage);
    int effects = 0;
    for (Transform* t : w.named("Enviroment")->transform().children())
      effects += t->gameObject().getComponent<ParticleSystem>() != nullptr;
    EXPECT_EQ(effects, c.effect ? 1 : 0) << c.what;
    if (c.effect) {
      const float pitch = p.audioSource->pitch();
      EXPECT_TRUE(pitch >= 0.5f && pitch <= 1.1f) << pitch;
    }
    EXPECT_TRUE(w.on<Enemy_Health>("Roach").isDead);
    EXPECT_FALSE(p.wings);
    EXPECT_EQ(Manager::currentEnemiesFlying, 0);
    w.seconds(1);
    EXPECT_EQ(w.health().currentHealth, 70.0f) << c.what;  // once
    EXPECT_EQ(w.on<ScoreManager>("ScoreLabel").score, 0);
    w.seconds(9.1);  // removed 10 s after the blast, counted out of the scene
    EXPECT_EQ(w.named("Roach"), nullptr) << c.what;
    EXPECT_EQ(GameLimits::enemiesOutScene, 1) << c.what;
    EnemyWorld::resetClassWide();
  }
}

TEST_F(ProjectileTest, AFlyerShotDownIsNotCountedTwice) {
  world.loadLevel(roach("Roach", {-7, 0, 0}));
  world.placeHelicopter({0, 0, 0}, false);
  grant(flyer());
  world.seconds(0.15);
  ASSERT_TRUE(flyer().isFired);
  world.on<Enemy_Health>("Roach").TakeDamage(1000);  // a kill: scored
  ASSERT_TRUE(world.stepUntil([&] { return flyer().isCollisioned; }, 300));
  world.seconds(10.1);
  EXPECT_EQ(world.named("Roach"), nullptr);
  EXPECT_EQ(world.on<ScoreManager>("ScoreLabel").levelKills, 1);
  EXPECT_EQ(GameLimits::enemiesOutScene, 0);
}

TEST_F(ProjectileTest, TheWarningSoundsOnceAndOnlyAfterTakeOff) {
  world.loadLevel(roach("Roach", {-40, 0, 0}));
  AudioSource& speaker = world.on<AudioSource>("GameManager");
  world.placeHelicopter({-20, 0, 0}, false);  // 20 away: close, but it walks
  world.seconds(0.5);
  EXPECT_FALSE(speaker.isPlaying());
  world.placeHelicopter({0, 30, 0}, false);  // now far off, up in the air
  grant(flyer());
  int warnings = 0;
  bool was = false;
  for (int i = 0; i < 150 && !flyer().isCollisioned; ++i) {
    world.frame();
    const float away =
        distance(csHellicopter::currentLocation, world.named("Roach")->transform().position());
    const bool now = speaker.isPlaying();
    if (now && !was) {
      ++warnings;
      EXPECT_LT(away, 25.0f);
      EXPECT_EQ(speaker.clip()->name(), "missile_warning");
      speaker.stop();  // a second warning would start it again
    }
    was = speaker.isPlaying();
  }
  EXPECT_EQ(warnings, 1);
  EXPECT_TRUE(flyer().isWarningSoundPlayed);
}

}  // namespace
}  // namespace sky::test
