/*
 * Flips one menu list between shown and hidden, and checks a requested scene name against `scenes`
 * before handing it to the scene manager. Both operations are registered by name in describe, so
 * scene data can refer to them.
 */
#include "game/cameras/side_scenes.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/scene/scene_manager.h"

namespace sky {

void SideScenes::describe(Fields& f) {
  Component::describe(f);
  f.field("scenes", scenes);
  f.field("list", list);
  f.op("ToggleList", this, &SideScenes::ToggleList);
  f.op("Open", this, &SideScenes::Open);
}

void SideScenes::onFirstRun() {
  // Agrees with shown_, which starts false, so the first ToggleList shows the list.
  if (CanvasGroup* group = list.get()) group->setShown(false);
}

void SideScenes::ToggleList() {
  shown_ = !shown_;
  if (CanvasGroup* group = list.get()) group->setShown(shown_);
}

void SideScenes::Open(std::string scene) {
  if (std::find(scenes.begin(), scenes.end(), scene) == scenes.end()) {
    engine().log.error("SideScenes: \"" + scene + "\" is not one of the side scenes");
    return;
  }
  auto* manager = engine().find<SceneManager>();
  if (!manager) {
    engine().log.error("SideScenes: no scene manager; cannot open \"" + scene + "\"");
    return;
  }
  // loadScene reports a failure as text; an empty string means there is nothing to log.
  if (std::string err = manager->loadScene(scene); !err.empty())
    engine().log.error("SideScenes: " + err);
}

}  // namespace sky
