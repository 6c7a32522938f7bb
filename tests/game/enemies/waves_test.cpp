// Waves and levels on a flat level: wave times, wave sizes, the postponement above 40
// alive, the exact end-of-level test and the level table.
#include <array>

#include "engine/nav/nav_components.h"
#include "engine/ui/graphics.h"
#include "game/enemies/enemy_ai.h"
#include "game/enemies/enemy_health.h"
#include "game/enemies/enemy_respawn_manager.h"
#include "game/enemies/levels_manager.h"
#include "game/enemies/score_manager.h"
#include "tests/game/enemies/enemy_world.h"

namespace sky::test {
namespace {

using Manager = Enemy_RespawnManager;

// The wave manager with one respawn point (its ring: one way point) and `set` as scene
// values of the manager.
std::string managerLevel(const Json& set = Json::object()) {
  Json m = {{"name", "Waves"},
            {"components", Json::array({Json{{"type", "Enemy_RespawnManager"},
                                             {"cucaracha", {{"template", "Cockroach"}}},
                                             {"respawnPoints", {Json{{"ref", "Spawn"}}}}}})},
            {"children",
             Json::array({Json{
                 {"name", "Spawn"},
                 {"position", {-20, 0, -20}},
                 {"children", Json::array({Json{{"name", "Ring"}, {"position", {-5, 0, 0}}}})}}})}};
  for (auto& [k, v] : set.items()) m["components"][0][k] = v;
  return m.dump();
}

struct WavesTest : ::testing::Test {
  EnemyWorld world;
  void load(const Json& set = Json::object(), int startLevel = 0) {
    world.loadLevel(managerLevel(set));
    if (startLevel) {
      // Before the level-start frame has run again: take the counter back and restart.
      Manager& m = manager();
      levels().currentLevel = startLevel;
      m.isLevelCompleted = true;
      m.stopAllRoutines();
      world.frame();
    }
  }
  Manager& manager() { return world.on<Manager>("Waves"); }
  LevelsManager& levels() { return world.on<LevelsManager>("GameManager"); }
  int enemies() { return static_cast<int>(world.all<Enemy_Health>().size()); }
};

TEST_F(WavesTest, LevelOneShowsItsMessageAndItsWavesComeEveryEightSeconds) {
  load();
  EXPECT_EQ(levels().currentLevel, 1);
  Text& message = world.on<Text>("LevelMessage");
  EXPECT_TRUE(message.enabled());
  EXPECT_EQ(message.text, "LEVEL  1");
  world.seconds(3.1);
  EXPECT_FALSE(message.enabled());
  // The level began in the first frame (0.02 s): waves at 8, 16 and 24 s after it.
  const std::array<std::pair<double, int>, 6> expected{
      {{7.9, 0}, {8.1, 1}, {15.9, 1}, {16.1, 2}, {23.9, 2}, {24.1, 3}}};
  double now = 3.12;
  for (auto [at, wave] : expected) {
    world.seconds(at - now);
    now = at;
    EXPECT_EQ(manager().currentWave, wave) << "at " << at << " s";
    EXPECT_EQ(manager().totalEnemiesInLevel, enemies()) << "at " << at << " s";
  }
  // Every enemy was placed on the mesh around the point, and patrols its ring.
  for (Enemy_Health* e : world.all<Enemy_Health>()) {
    const Vec3 p = e->transform().position();
    EXPECT_TRUE(e->nav && e->nav->isOnNavMesh());
    EXPECT_EQ(e->gameObject().getComponent<Enemy_AI>()->patrolWayPoints.size(), 1u);
    EXPECT_EQ(e->transform().parent(), &world.named("ScaleWorld")->transform());
    const float s = e->transform().localScale().x;
    EXPECT_TRUE(s >= 0.7f && s <= 1.4f) << s;
    EXPECT_LT(distance(p, Vec3(-20, 0, -20)), 30.0f);
  }
}

TEST_F(WavesTest, AWaveOfBaseSixHoldsOneToSeven) {
  load();
  world.seconds(4);  // midway between wave times from here on
  int before = 0;
  for (int wave = 1; wave <= 6; ++wave) {
    world.seconds(8);
    const int count = manager().totalEnemiesInLevel - before;
    before = manager().totalEnemiesInLevel;
    EXPECT_GE(count, 1) << "wave " << wave;
    EXPECT_LE(count, 7) << "wave " << wave;
  }
  EXPECT_EQ(manager().currentWave, 6);
}

TEST_F(WavesTest, TheEndsOfTheFactorGiveTheSmallestAndLargestWaves) {
  struct Case {
    float factor;
    int startLevel;  // the level played is the next one
    int count;
  };
  for (const Case& c : {Case{0.3f, 0, 1}, Case{1.3f, 0, 7}, Case{1.3f, 2, 13}}) {
    EnemyWorld fresh;
    fresh.loadLevel(managerLevel({{"minWaveSize", c.factor}, {"maxWaveSize", c.factor}}));
    Manager& m = fresh.on<Manager>("Waves");
    fresh.on<LevelsManager>("GameManager").currentLevel = c.startLevel;
    m.isLevelCompleted = true;
    m.stopAllRoutines();
    fresh.seconds(8.1);
    EXPECT_EQ(m.totalEnemiesInLevel, c.count) << c.factor << " at level " << c.startLevel + 1;
  }
}

TEST_F(WavesTest, WithFortyOneAliveTheNextWaveWaits) {
  // One wave of 42 (base 6 times 7), then kill one: 41 alive.
  load({{"minWaveSize", 7}, {"maxWaveSize", 7}});
  world.seconds(8.1);
  ASSERT_EQ(manager().totalEnemiesInLevel, 42);
  world.all<Enemy_Health>()[0]->TakeDamage(1000);
  world.seconds(8);  // 16.1 s: postponed
  EXPECT_EQ(manager().currentWave, 1);
  EXPECT_EQ(manager().totalEnemiesOnScene, 41);
  world.all<Enemy_Health>()[1]->TakeDamage(1000);
  world.seconds(7.8);  // 23.9 s: still waiting for the next full period
  EXPECT_EQ(manager().currentWave, 1);
  world.seconds(0.4);  // 24.3 s: 40 alive, the wave comes
  EXPECT_EQ(manager().currentWave, 2);
  EXPECT_EQ(manager().totalEnemiesInLevel, 84);
}

TEST_F(WavesTest, TheLevelEndsOnlyWhenEveryEnemyOfEveryWaveIsGone) {
  load({}, 0);
  world.seconds(8.1);
  // The first wave killed at once does not end a level of six waves.
  for (Enemy_Health* e : world.all<Enemy_Health>()) e->TakeDamage(1000);
  world.frame();
  EXPECT_FALSE(manager().isLevelCompleted);
  world.seconds(40);  // the other five waves
  ASSERT_EQ(manager().currentWave, 6);
  std::vector<Enemy_Health*> alive;
  for (Enemy_Health* e : world.all<Enemy_Health>())
    if (!e->isDead) alive.push_back(e);
  ASSERT_GE(alive.size(), 2u);
  // One leaves the world (counted out), the rest are killed; the last kill ends the level.
  alive[0]->Kill();
  GameLimits::enemiesOutScene += 1;
  for (size_t i = 1; i + 1 < alive.size(); ++i) alive[i]->TakeDamage(1000);
  world.frame();
  EXPECT_FALSE(manager().isLevelCompleted);
  EXPECT_EQ(levels().currentLevel, 1);
  alive.back()->TakeDamage(1000);
  world.frame();
  EXPECT_TRUE(manager().isLevelCompleted);
  EXPECT_EQ(world.on<ScoreManager>("ScoreLabel").levelKills, 0);
  // No new level while the helicopter is dead; the first frame it lives again, level 2.
  csHellicopterHealth::isDead = true;
  world.seconds(1);
  EXPECT_EQ(levels().currentLevel, 1);
  csHellicopterHealth::isDead = false;
  world.frame();
  EXPECT_EQ(levels().currentLevel, 2);
  EXPECT_EQ(world.on<Text>("LevelMessage").text, "LEVEL  2");
  EXPECT_EQ(manager().totalEnemiesInLevel, 0);
  EXPECT_EQ(GameLimits::enemiesOutScene, 0);
}

TEST_F(WavesTest, TheLevelTable) {
  load();
  Manager& m = manager();
  struct Row {
    int level, waves, waveSize, toFly, flyingAtOnce, minWait, maxWait;
  };
  const std::vector<Row> table{
      {1, 6, 6, 0, 0, 45, 60},    {2, 6, 8, 0, 0, 45, 60},    {3, 6, 10, 1, 1, 45, 60},
      {4, 9, 7, 1, 1, 35, 50},    {5, 9, 9, 1, 1, 35, 50},    {6, 6, 15, 2, 1, 25, 40},
      {7, 9, 12, 2, 2, 25, 40},   {8, 9, 15, 2, 2, 25, 30},   {9, 12, 12, 2, 2, 25, 30},
      {10, 12, 20, 2, 2, 25, 30}, {11, 13, 20, 2, 2, 25, 30}, {12, 14, 20, 2, 2, 25, 30},
      {28, 30, 20, 2, 2, 25, 30}, {29, 31, 20, 2, 2, 25, 30}, {30, 31, 20, 2, 2, 25, 30},
      {40, 31, 20, 2, 2, 25, 30}};
  size_t next = 0;
  for (int level = 1; level <= 40 && next < table.size(); ++level) {
    ASSERT_EQ(levels().currentLevel, level);
    if (table[next].level == level) {
      const Row& r = table[next++];
      EXPECT_EQ(m.waves, r.waves) << "level " << level;
      EXPECT_EQ(m.waveSize, r.waveSize) << "level " << level;
      EXPECT_EQ(Manager::maxEnemiesToFly, r.toFly) << "level " << level;
      EXPECT_EQ(Manager::maxEnemiesFlyingAtSameTime, r.flyingAtOnce) << "level " << level;
      EXPECT_EQ(m.minProjectileWaitTime, r.minWait) << "level " << level;
      EXPECT_EQ(m.maxProjectileWaitTime, r.maxWait) << "level " << level;
    }
    m.isLevelCompleted = true;  // as if every enemy of the level were gone
    m.stopAllRoutines();
    world.frame();
  }
  EXPECT_EQ(next, table.size());
}

}  // namespace
}  // namespace sky::test
