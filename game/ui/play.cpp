/*
 * LoadScreen hides the menu panel and hands over to a routine that advances once per frame until
 * the load is done. The lives are not touched on that path: ResetLives is a separate operation.
 */
#include "game/ui/play.h"

#include "engine/core/engine.h"
#include "engine/scene/scene_manager.h"
#include "game/helicopter/helicopter_health.h"

namespace sky {

void Play::describe(Fields& f) {
  Component::describe(f);
  f.field("loadingScreen", loadingScreen);
  f.field("slider", slider);
  f.field("levelName", levelName);
  f.op("LoadScreen", this, &Play::LoadScreen);
  f.op("ResetLives", this, &Play::ResetLives);
}

void Play::onCreate() {
  if (auto* g = gameObject().getComponentInParent<CanvasGroup>())
    canvasGroup = g->selfRef<CanvasGroup>();
}

// The count is a static member, so no helicopter has to exist in the menu.
void Play::ResetLives() { csHellicopterHealth::currentLives = 3; }

void Play::LoadScreen() {
  if (canvasGroup) canvasGroup->setShown(false);
  startRoutine(LoadingScreen(levelName));
}

// The name is taken by value, so the routine keeps its own copy across its waits.
Routine Play::LoadingScreen(std::string level) {
  if (loadingScreen) loadingScreen->setActive(true);
  auto* scenes = engine().find<SceneManager>();
  if (!scenes) {
    engine().log.error("Play: no scene manager; cannot load \"" + level + "\"");
    co_return;
  }
  async = scenes->loadSceneAsync(level);
  async->allowSceneActivation = false;
  for (;;) {
    if (async->isDone) break;
    if (slider) slider->setValue(async->progress);
    // Overrides the value just set: at a progress of 0.88 the bar shows 1.
    if (async->progress >= 0.87f) {
      if (slider) slider->setValue(1);
    }
    if (async->progress == 0.9f) async->allowSceneActivation = true;
    co_await nextFrame();
  }
  // A load that failed leaves the menu in place: the player gets the menu panel back.
  if (!async->error.empty()) {
    if (loadingScreen) loadingScreen->setActive(false);
    if (canvasGroup) canvasGroup->setShown(true);
  }
}

}  // namespace sky
