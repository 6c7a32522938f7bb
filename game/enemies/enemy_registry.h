// Registers the enemies' components with the engine.
#pragma once

namespace sky {
class Engine;
// Enemy_Health, ScoreManager, Enemy_AI, Enemy_Attack, Cucaracha_Projectile, Enemy_Respawn,
// Enemy_RespawnManager and LevelsManager, and the cockroach's animator controller.
void registerEnemyComponents(Engine& engine);
}  // namespace sky
