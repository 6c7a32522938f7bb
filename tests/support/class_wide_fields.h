// Class-wide fields live for the whole test program: each test that changes them starts
// (and ends) with resetClassWideFields(), which puts back their program-start values.
#pragma once

#include "engine/math/math.h"
#include "game/enemies/enemy_respawn_manager.h"
#include "game/foundation/player_camera_flags.h"
#include "game/helicopter/game_limits.h"
#include "game/helicopter/helicopter.h"
#include "game/helicopter/helicopter_health.h"
#include "game/services/cloud_variables.h"
#include "game/services/gpgs_ids.h"
#include "game/services/play_service.h"
#include "game/weapons/explotion_marks.h"

namespace sky::test {

inline void resetClassWideFields() {
  csHellicopter::currentLocation = Vec3(0.0f);
  csHellicopterHealth::isDead = false;
  csHellicopterHealth::currentLives = 0;
  GameLimits::enemiesOutScene = 0;
  Enemy_RespawnManager::maxEnemiesToFly = 0;
  Enemy_RespawnManager::currentEnemiesFlew = 0;
  Enemy_RespawnManager::maxEnemiesFlyingAtSameTime = 0;
  Enemy_RespawnManager::currentEnemiesFlying = 0;
  PlayerCameraFlags::useFixedDeltaTime = true;
  CloudVariables::Highscore = 0;
  CloudVariables::UnlockLevels = 0;
  GPGSIds::leaderboard_highscore = GPGSIds::kDefaultLeaderboardHighscore;
  PlayService::clearInstance();
  ExplotionMarks::currentTotalMarks = 0;
}

}  // namespace sky::test
