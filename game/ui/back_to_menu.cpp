/*
 * Loads the menu scene when the configured key goes down in a frame.
 */
#include "game/ui/back_to_menu.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/scene/scene_manager.h"
#include "game/foundation/identifiers.h"

namespace sky {

void BackToMenu::describe(Fields& f) {
  Component::describe(f);
  f.field("key", key);
  f.field("menuScene", menuScene);
}

void BackToMenu::onFrame() {
  const Input* in = engine().find<Input>();
  if (!in || !in->keyboard.wentDown(key)) return;
  const std::string& menu = menuScene.empty() ? Scenes::MAIN_MENU : menuScene;
  SceneManager* scenes = engine().find<SceneManager>();
  // Does nothing when the menu is already the current scene or the loader has no such scene.
  if (scenes && scene().name() != menu && scenes->loader().sceneExists(menu))
    scenes->loadScene(menu);
}

}  // namespace sky
