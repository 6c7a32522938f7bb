// Registers every game component and class-wide field with the engine.
#pragma once

#include <string>

namespace sky {
class Engine;
void registerGame(Engine& engine);
// What the game sets up before the app loads its first scene, `scene`.
void prepareFirstScene(const std::string& scene);
}  // namespace sky
