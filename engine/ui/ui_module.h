// Hooking the UI into an Engine. The app calls installUi(engine) once, before the first
// scene is created: it registers the UI components and the Sprite asset loader, and gives
// every new scene a UiEventSystem (scene.system<UiEventSystem>()), which takes the mouse
// and touches from the Input service (engine.find<Input>()) and the screen size from the
// Screen service (engine.find<Screen>(); 1280x720 when absent).
#pragma once

#include "engine/core/engine.h"

namespace sky {

// Canvas, CanvasGroup, RectPlacement, Text, Image, Button, Toggle, Slider, Dropdown.
void registerUiComponents(ComponentRegistry& registry);
void installUi(Engine& engine);

}  // namespace sky
