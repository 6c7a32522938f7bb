// Registers every game component and class-wide field with the engine.
#pragma once

namespace sky {
class Engine;
void registerGame(Engine& engine);
}  // namespace sky
