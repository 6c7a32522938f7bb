// Play, on the menu's play control: starts a game with three lives and loads the level in
// the background behind a loading screen whose bar follows the load's progress.
#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"

namespace sky {

struct AsyncSceneLoad;

class Play : public Component {
  SKY_COMPONENT(Play)
 public:
  // Scene data.
  Ref<GameObject> loadingScreen;  // inactive until a load starts
  Ref<Slider> slider;             // the bar on the loading screen
  std::string levelName;          // the scene to load

  void describe(Fields& f) override;
  // canvasGroup <- the nearest display group on its object or a parent (the menu panel).
  void onCreate() override;

  // Hides the menu panel and starts the loading routine.
  void LoadScreen();
  // csHellicopterHealth::currentLives <- 3.
  void ResetLives();

 private:
  // Activates the loading screen, starts the background load with its activation held
  // back, then every frame: ends when the load is done, else shows its progress (full from
  // 0.87 on) and allows the activation once the progress is exactly 0.9.
  Routine LoadingScreen(std::string level);

  Ref<CanvasGroup> canvasGroup;
  std::shared_ptr<AsyncSceneLoad> async;
};

}  // namespace sky
