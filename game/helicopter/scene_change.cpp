/*
 * Draws a button that loads the other control scene. The two flags choose both the label and the
 * scene, and a failed load is logged.
 */
#include "game/helicopter/scene_change.h"

#include "engine/core/engine.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/immediate_gui.h"

namespace sky {

void csSceneChange::describe(Fields& f) {
  Component::describe(f);
  f.field("KeyBoard", KeyBoard);
  f.field("Mouse", Mouse);
  f.op("ChangeScene", this, &csSceneChange::ChangeScene);
}

void csSceneChange::onFirstRun() {
  // The label names the scene the button leads to. With both flags set the second line wins,
  // matching the load order in ChangeScene.
  if (KeyBoard) st = "Change Mouse Type";
  if (Mouse) st = "Change KeyBoard Type";
}

void csSceneChange::onGui() {
  ImmediateGui* gui = immediateGui(scene());
  // The button is drawn and tested in one call, so a press loads the scene from within onGui.
  if (gui && gui->button(gui->fromTopLeft(0, 250, 200, 35), st)) ChangeScene();
}

void csSceneChange::ChangeScene() {
  if (KeyBoard) Load(MOUSE_SCENE);
  if (Mouse) Load(KEYBOARD_SCENE);
}

void csSceneChange::Load(const std::string& name) {
  auto* scenes = engine().find<SceneManager>();
  if (!scenes) {
    engine().log.error("csSceneChange: no scene manager; cannot load \"" + name + "\"");
    return;
  }
  if (auto err = scenes->loadScene(name); !err.empty()) engine().log.error("csSceneChange: " + err);
}

}  // namespace sky
