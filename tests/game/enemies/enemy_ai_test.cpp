// Patrol, chase and bite on a flat level: who is chased (strictly within 20, only while the
// helicopter is down and alive), the bite rate and range, the pause after a chase.
#include "game/enemies/enemy_ai.h"

#include "engine/nav/nav_components.h"
#include "game/enemies/enemy_attack.h"
#include "game/enemies/enemy_health.h"
#include "tests/game/enemies/enemy_world.h"

namespace sky::test {
namespace {

struct EnemyAITest : ::testing::Test {
  EnemyWorld world;
};

TEST_F(EnemyAITest, ChasesOnlyAGroundedHelicopterStrictlyWithinTwenty) {
  world.loadLevel(roach("Roach", {-10, 0, 0}));
  world.frames(5);
  const Vec3 at = world.named("Roach")->transform().position();
  struct Case {
    float away;
    bool grounded;
    bool chased;
  };
  for (const Case& c : {Case{20.0f, true, false}, Case{19.99f, true, true},
                        Case{5.0f, false, false}, Case{0.5f, false, false}}) {
    const Vec3 heli = at + Vec3(0, 0, c.away);
    ASSERT_TRUE(c.away != 20.0f || distance(heli, at) == 20.0f);  // exactly 20 apart
    world.placeHelicopter(heli, c.grounded);
    world.frame();
    EXPECT_EQ(world.on<Enemy_AI>("Roach").isChasing, c.chased)
        << c.away << (c.grounded ? " grounded" : " in the air");
    // Back to standing: the chase leaves a pause, which the next case must not see.
    world.placeHelicopter(at + Vec3(0, 0, 60), true);
    world.seconds(2.1);
    world.named("Roach")->transform().setPosition(at);
    world.frame();
  }
}

// The bite range (strict, measured to the hull): bite_crowd_test.cpp.

TEST_F(EnemyAITest, AChaserBitesFiveEveryThreeTenthsOfASecond) {
  world.loadLevel(roach("Roach", {-1.2f, 0, 0}));
  world.placeHelicopter({0, 0, 0}, true);
  std::vector<double> bites;
  float health = world.health().currentHealth;
  for (int i = 0; i < 150; ++i) {  // 3 s
    world.frame();
    if (world.health().currentHealth != health) {
      EXPECT_EQ(health - world.health().currentHealth, 5.0f);
      health = world.health().currentHealth;
      bites.push_back(i * CombatWorld::kFrame);
    }
  }
  ASSERT_GE(bites.size(), 8u);
  for (size_t i = 1; i < bites.size(); ++i)
    EXPECT_NEAR(bites[i] - bites[i - 1], 0.3, 0.021) << "bite " << i;
  EXPECT_TRUE(world.on<Enemy_AI>("Roach").isChasing);
}

TEST_F(EnemyAITest, ADeadEnemyNeverBites) {
  world.loadLevel(roach("Roach", {-1.2f, 0, 0}));
  world.placeHelicopter({0, 0, 0}, true);
  world.on<Enemy_Health>("Roach").TakeDamage(1000);
  world.seconds(1);
  EXPECT_EQ(world.health().currentHealth, 100.0f);
}

TEST_F(EnemyAITest, WhenTheHelicopterDiesEveryChaserStandsTwoSeconds) {
  // Three chasers, each with a way point of its own far off.
  std::string objects;
  for (int i = 0; i < 3; ++i) {
    const std::string n = std::to_string(i);
    Json r = Json::parse(roach("Roach" + n, {-8.0f, 0, -6.0f + 6 * i}));
    r["set"] = {{"Enemy_AI.patrolWayPoints", {Json{{"ref", "Post" + n}}}}};
    objects += (i ? "," : "") + r.dump() + R"(,{"name": "Post)" + n +
               R"(", "position": [-30, 0, )" + std::to_string(-6 + 6 * i) + "]}";
  }
  world.loadLevel(objects);
  world.placeHelicopter({0, 0, 0}, true);
  world.seconds(0.5);
  std::vector<Enemy_AI*> chasers = world.all<Enemy_AI>();
  ASSERT_EQ(chasers.size(), 3u);
  for (Enemy_AI* ai : chasers) ASSERT_TRUE(ai->isChasing) << ai->gameObject().name();
  csHellicopterHealth::isDead = true;
  for (int i = 0; i < 99; ++i) {  // just short of 2 s
    world.frame();
    for (Enemy_AI* ai : chasers) {
      ASSERT_FALSE(ai->isChasing);
      ASSERT_TRUE(ai->waitTimeAfterChasing) << "frame " << i;
      ASSERT_EQ(ai->nav->speed(), 0.0f);
    }
  }
  world.frames(2);  // the pause ends; patrolling resumes in the next frame
  for (Enemy_AI* ai : chasers) EXPECT_FALSE(ai->waitTimeAfterChasing);
  world.frame();
  for (Enemy_AI* ai : chasers) {
    EXPECT_EQ(ai->nav->speed(), ai->patrolSpeed);  // off to its way point again
    EXPECT_NEAR(ai->nav->destination().x, -30.0f, 0.5f);
  }
}

}  // namespace
}  // namespace sky::test
