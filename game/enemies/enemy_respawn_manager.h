// Enemy_RespawnManager: one per level scene; runs levels, waves and the flight quota.
//
// Every frame, in this order:
//   1. level start (due, and the helicopter alive): the level number rises and shows,
//      the level's counts and GameLimits::enemiesOutScene go back to 0, the level table
//      sets the level's values and the wave routine starts;
//   2. level end: kills + enemies out equal the enemies created, and the last wave exists;
//   3. totalEnemiesOnScene is recomputed;
//   4. flight quota: once used up, it is renewed after a pause of
//      [minProjectileWaitTime, maxProjectileWaitTime) whole seconds.
// Waves come every timeBetweenWaves seconds; a wave waits another full period while more
// than maxEnemiesAtScene enemies of the level are on the scene.
//
// The four class-wide flight fields are shared with Cucaracha_Projectile, which asks for
// and counts flights against them.
#pragma once

#include "game/enemies/enemy_respawn.h"

namespace sky {

class LevelsManager;
class ScoreManager;

class Enemy_RespawnManager : public Enemy_Respawn {
  SKY_COMPONENT(Enemy_RespawnManager)
 public:
  Ref<LevelsManager> levels;
  Ref<ScoreManager> scoreManager;
  bool isLevelCompleted = true;  // level 1 begins at once
  int totalEnemiesInLevel = 0;
  int totalEnemiesOnScene = 0;
  int maxEnemiesAtScene = 40;
  int waves = 1;
  int currentWave = 0;
  int waveSize = 6;
  int minProjectileWaitTime = 45;  // whole seconds
  int maxProjectileWaitTime = 60;  // exclusive
  float minWaveSize = 0.3f;
  float maxWaveSize = 1.3f;
  int timeBetweenWaves = 8;  // seconds
  bool enemiesSpawning = false;
  bool isResetingProjectileLimit = false;

  static inline int maxEnemiesToFly = 0;
  static inline int currentEnemiesFlew = 0;
  static inline int maxEnemiesFlyingAtSameTime = 0;
  static inline int currentEnemiesFlying = 0;

  void describe(Fields& f) override;
  void onCreate() override;
  void onFrame() override;

 private:
  friend struct RespawnManagerTestAccess;
  void ManageLevels();
  Routine RespawnEnemies(int levelWaves);
  Routine ResetEnemiesProjectileLimit();
};

}  // namespace sky
