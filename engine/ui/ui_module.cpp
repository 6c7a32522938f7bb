/*
 * Registers the UI's component types and sprite loader with an engine and arranges an event system
 * for its scenes.
 */
#include "engine/ui/ui_module.h"

#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphics.h"
#include "engine/ui/repeater.h"
#include "engine/ui/sprite.h"
#include "engine/ui/touch_button.h"

namespace sky {

void registerUiComponents(ComponentRegistry& registry) {
  registry.add<Canvas>();
  registry.add<TouchButton>();
  registry.add<CanvasGroup>();
  registry.add<RectPlacement>();
  registry.add<Text>();
  registry.add<Image>();
  registry.add<Button>();
  registry.add<Toggle>();
  registry.add<Slider>();
  registry.add<Dropdown>();
  registry.add<Repeater>();
}

void installUi(Engine& engine) {
  registerUiComponents(engine.registry);
  registerUiAssets(engine.assets);
  // Runs once per scene being set up, so each gets its own event system, which the scene owns.
  // Scenes created before installUi would lack one.
  engine.addSceneSetup(
      [](Scene& scene) { scene.addSystem(std::make_unique<UiEventSystem>(scene)); });
}

}  // namespace sky
