/*
 * Turns the menu's buttons into a scene load or a request to PlayService. Play refuses repeats
 * through `loading_`, sets the lives, then asks the SceneManager for the level.
 */
#include "game/services/main_menu.h"

#include "engine/core/engine.h"
#include "engine/scene/scene_manager.h"
#include "game/foundation/identifiers.h"
#include "game/helicopter/helicopter_health.h"
#include "game/services/play_service.h"

namespace sky {

void MainMenu::describe(Fields& f) {
  Component::describe(f);
  f.field("levelScene", levelScene);
  f.op("Play", this, &MainMenu::Play);
  f.op("ShowAchievements", this, &MainMenu::ShowAchievements);
  f.op("ShowLeaderboards", this, &MainMenu::ShowLeaderboards);
}

void MainMenu::ResetLives() { csHellicopterHealth::currentLives = kLivesPerGame; }

void MainMenu::Play() {
  if (loading_) return;
  ResetLives();
  const std::string& name = levelScene.empty() ? Scenes::SCENE_1 : levelScene;
  auto* scenes = engine().find<SceneManager>();
  if (!scenes) {
    engine().log.error("MainMenu: no scene manager; cannot load \"" + name + "\"");
    return;
  }
  if (std::string err = scenes->loadScene(name); !err.empty()) {
    engine().log.error("MainMenu: " + err);
    return;
  }
  // Set only once loadScene has reported no error, so a failed attempt leaves the button working.
  // After a success, further presses neither reset the lives nor load the level again.
  loading_ = true;
}

void MainMenu::ShowAchievements() { PlayService::ShowAchievementsUI(); }

void MainMenu::ShowLeaderboards() { PlayService::ShowLeaderboardsUI(); }

}  // namespace sky
