// Registers the enemies' components with the engine.
#pragma once

namespace sky {
class Engine;
// Enemy_Health and ScoreManager.
void registerEnemyComponents(Engine& engine);
}  // namespace sky
