/*
 * Makes the enemies' component types, the four class-wide values of the flight quota and the
 * cockroach's animator controller known to the engine in a single call.
 */
#include "game/enemies/enemy_registry.h"

#include "engine/core/engine.h"
#include "game/enemies/cockroach_animation.h"
#include "game/enemies/cucaracha_projectile.h"
#include "game/enemies/enemy_ai.h"
#include "game/enemies/enemy_attack.h"
#include "game/enemies/enemy_health.h"
#include "game/enemies/enemy_respawn.h"
#include "game/enemies/enemy_respawn_manager.h"
#include "game/enemies/levels_manager.h"
#include "game/enemies/score_manager.h"

namespace sky {

void registerEnemyComponents(Engine& engine) {
  engine.registry.add<Enemy_Health>();
  engine.registry.add<ScoreManager>();
  engine.registry.add<Enemy_AI>();
  engine.registry.add<Enemy_Attack>();
  engine.registry.add<Cucaracha_Projectile>();
  engine.registry.add<Enemy_Respawn>();
  engine.registry.add<Enemy_RespawnManager>();
  engine.registry.add<LevelsManager>();
  // The flight quota, for traces and scripted runs.
  engine.registry.addStatic("Enemy_RespawnManager::maxEnemiesToFly",
                            Enemy_RespawnManager::maxEnemiesToFly);
  // These values belong to the class and not to one object, so Enemy_RespawnManager::describe()
  // does not list them and they are registered by name here. ManageLevels sets the two maxima from
  // the level table, and both counters return to 0 when a new level starts.
  engine.registry.addStatic("Enemy_RespawnManager::currentEnemiesFlew",
                            Enemy_RespawnManager::currentEnemiesFlew);
  engine.registry.addStatic("Enemy_RespawnManager::maxEnemiesFlyingAtSameTime",
                            Enemy_RespawnManager::maxEnemiesFlyingAtSameTime);
  engine.registry.addStatic("Enemy_RespawnManager::currentEnemiesFlying",
                            Enemy_RespawnManager::currentEnemiesFlying);
  // The controller goes into the engine's assets, not into the component registry.
  cockroach::addController(engine.assets);
}

}  // namespace sky
