#include "game/enemies/enemy_registry.h"

#include "engine/core/engine.h"
#include "game/enemies/enemy_health.h"
#include "game/enemies/score_manager.h"

namespace sky {

void registerEnemyComponents(Engine& engine) {
  engine.registry.add<Enemy_Health>();
  engine.registry.add<ScoreManager>();
}

}  // namespace sky
