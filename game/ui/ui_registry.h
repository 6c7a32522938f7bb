#pragma once

namespace sky {
class Engine;
// Registers the game's menus and controls: Controls, Joystick and the panels.
void registerGameUiComponents(Engine& engine);
}  // namespace sky
