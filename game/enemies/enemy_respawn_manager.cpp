/*
 * Runs the levels: sets their wave counts and flight quota, has the waves created and decides when
 * a level is over. onFrame opens a level with ManageLevels and then RespawnEnemies, in that order
 * because the routine is given the wave count set there. Each wave adds to totalEnemiesInLevel,
 * and the level ends when kills and enemies out of the scene together reach that total. The wave
 * routine and the quota refill run beside onFrame and share its counters.
 */
#include "game/enemies/enemy_respawn_manager.h"

#include <algorithm>
#include <array>

#include "engine/core/engine.h"
#include "game/enemies/levels_manager.h"
#include "game/enemies/score_manager.h"
#include "game/foundation/identifiers.h"
#include "game/helicopter/game_limits.h"
#include "game/helicopter/helicopter_health.h"

namespace sky {

namespace {

// One row of the level table; kKept leaves a value as the previous level had it.
constexpr int kKept = -1;
// waveSize is multiplied by a random factor for each wave; minWait and maxWait bound the seconds
// until the flight quota is refilled.
struct LevelRow {
  int waves, waveSize, maxToFly, maxFlyingAtOnce, minWait, maxWait;
};
constexpr std::array<LevelRow, 10> kLevelTable{{
    {6, 6, 0, 0, kKept, kKept},  // 1 (and lower)
    {6, 8, 0, 0, kKept, kKept},
    {6, 10, 1, 1, 45, 60},
    {9, 7, 1, 1, 35, 50},
    {9, 9, 1, 1, 35, 50},
    {6, 15, 2, 1, 25, 40},
    {9, 12, 2, 2, 25, 40},
    {9, 15, 2, 2, 25, 30},
    {12, 12, 2, 2, 25, 30},
    {12, 20, 2, 2, 25, 30},  // 10
}};
// From level 11 to this one each level has one wave more than the last; after it, the same.
constexpr int kLastGrowingLevel = 29;

void keepOrSet(int& field, int value) {
  if (value != kKept) field = value;
}

template <class T>
Ref<T> onTagged(Component& self, const std::string& tag) {
  GameObject* object = self.scene().findWithTag(tag);
  T* c = object ? object->template getComponent<T>() : nullptr;
  if (!c)
    self.engine().log.error(std::string(Enemy_RespawnManager::kTypeName) + ": no " + T::kTypeName +
                            " on an object tagged \"" + tag + "\"; no levels are played");
  return c ? c->template selfRef<T>() : Ref<T>();
}

}  // namespace

void Enemy_RespawnManager::describe(Fields& f) {
  Component::describe(f);
  describeRespawn(f);
  f.field("levels", levels);
  f.field("scoreManager", scoreManager);
  f.field("isLevelCompleted", isLevelCompleted);
  f.field("totalEnemiesInLevel", totalEnemiesInLevel);
  f.field("totalEnemiesOnScene", totalEnemiesOnScene);
  f.field("maxEnemiesAtScene", maxEnemiesAtScene);
  f.field("waves", waves);
  f.field("currentWave", currentWave);
  f.field("waveSize", waveSize);
  f.field("minProjectileWaitTime", minProjectileWaitTime);
  f.field("maxProjectileWaitTime", maxProjectileWaitTime);
  f.field("minWaveSize", minWaveSize);
  f.field("maxWaveSize", maxWaveSize);
  f.field("timeBetweenWaves", timeBetweenWaves);
  f.field("enemiesSpawning", enemiesSpawning);
  f.field("isResetingProjectileLimit", isResetingProjectileLimit);
}

void Enemy_RespawnManager::onCreate() {
  levels = onTagged<LevelsManager>(*this, Tags::GAME_MANAGER);
  scoreManager = onTagged<ScoreManager>(*this, Tags::SCORE_MANAGER);
}

void Enemy_RespawnManager::onFrame() {
  LevelsManager* level = levels.get();
  ScoreManager* score = scoreManager.get();
  if (!level || !score) return;  // a scene error, logged when created

  // While the helicopter is dead isLevelCompleted stays set, so the next level waits for the first
  // frame with it alive.
  if (isLevelCompleted && !csHellicopterHealth::isDead) {
    level->currentLevel += 1;
    level->DisplayNewLevelMesage();
    // These counts restart with levelKills and currentWave, which were cleared on completion. The
    // completion test compares them, so one left over would upset its balance.
    totalEnemiesInLevel = 0;
    currentEnemiesFlew = 0;
    currentEnemiesFlying = 0;
    GameLimits::enemiesOutScene = 0;
    ManageLevels();
    startRoutine(RespawnEnemies(waves));
    isLevelCompleted = false;
  }

  // Before the first wave the sum already matches, 0 + 0 == 0, so the wave conditions keep the
  // level open until the last wave is out. After that, 33 kills and 3 enemies out of the scene
  // complete a level of 36.
  if (score->levelKills + GameLimits::enemiesOutScene == totalEnemiesInLevel && !enemiesSpawning &&
      currentWave == waves) {
    score->levelKills = 0;
    currentWave = 0;
    isLevelCompleted = true;
  }

  // RespawnEnemies holds this figure against maxEnemiesAtScene before each wave.
  totalEnemiesOnScene = totalEnemiesInLevel - score->levelKills - GameLimits::enemiesOutScene;

  // The flag keeps a single refill waiting at a time. With a quota of 0, as in levels 1 and 2, the
  // test 0 >= 0 holds and refills simply follow one another.
  if (currentEnemiesFlew >= maxEnemiesToFly && !isResetingProjectileLimit) {
    isResetingProjectileLimit = true;
    startRoutine(ResetEnemiesProjectileLimit());
  }
}

void Enemy_RespawnManager::ManageLevels() {
  const int n = levels->currentLevel;
  if (n <= static_cast<int>(kLevelTable.size())) {
    // Level 1 reads row 0, and so does a level of 0 or less: max(0, 1) - 1 = 0.
    const LevelRow& row = kLevelTable[std::max(n, 1) - 1];
    waves = row.waves;
    waveSize = row.waveSize;
    maxEnemiesToFly = row.maxToFly;
    maxEnemiesFlyingAtSameTime = row.maxFlyingAtOnce;
    keepOrSet(minProjectileWaitTime, row.minWait);
    keepOrSet(maxProjectileWaitTime, row.maxWait);
  } else if (n <= kLastGrowingLevel) {
    // Builds on the previous level's value, so levels have to be passed one by one: 12 waves at
    // level 10, 13 at level 11, 31 at level 29. The other settings stay as level 10 left them.
    waves += 1;
  }
}

Routine Enemy_RespawnManager::RespawnEnemies(int levelWaves) {
  // The counter advances only at the end of the body, so a postponed wave is tried again and not
  // lost.
  for (int wave = 0; wave < levelWaves;) {
    co_await waitSeconds(static_cast<float>(timeBetweenWaves));
    // A scene holding exactly maxEnemiesAtScene still gets its wave, which can take it above that
    // number.
    if (totalEnemiesOnScene > maxEnemiesAtScene) continue;  // postponed by a full period
    currentWave += 1;
    // Stays set through the waits between waves and is cleared after the last one, so killing one
    // wave early does not end the level.
    enemiesSpawning = true;
    Random& random = engine().random;
    // The product is truncated: a factor of 1.25 with a waveSize of 6 gives 7.5, so 7 enemies.
    const int count = static_cast<int>(random.range(minWaveSize, maxWaveSize) * waveSize);
    totalEnemiesInLevel += count;
    const int point = random.range(0, static_cast<int>(respawnPoints.size()));
    RespawnCucarachas(count, point);
    ++wave;
  }
  enemiesSpawning = false;
}

Routine Enemy_RespawnManager::ResetEnemiesProjectileLimit() {
  // The bounds are read once, when the wait begins, so a level change during it does not alter its
  // length.
  co_await waitSeconds(
      static_cast<float>(engine().random.range(minProjectileWaitTime, maxProjectileWaitTime)));
  currentEnemiesFlew = 0;
  // Lets onFrame start the next refill once the quota is used up again.
  isResetingProjectileLimit = false;
}

}  // namespace sky
