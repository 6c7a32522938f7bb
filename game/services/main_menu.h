// MainMenu: the main menu's buttons. "Play" loads the level through the SceneManager (the
// switch happens at the end of the frame); "ShowAchievements" and "ShowLeaderboards" ask
// PlayService's client for its screens, which GameServicesScreens then shows. The menu's
// leaderboard button may as well be bound to PlayService's own "ShowLeaderBoard".
#pragma once

#include <string>

#include "engine/core/component.h"

namespace sky {

class MainMenu : public Component {
  SKY_COMPONENT(MainMenu)
 public:
  std::string levelScene;  // empty: Scenes::SCENE_1

  void describe(Fields& f) override;
  // Operation "Play": a new game of three lives. Ignored once the level is on its way; a
  // level that cannot be built is logged and the menu stays.
  void Play();
  // The lives of a new game (csHellicopterHealth::currentLives); also what the game's
  // shortcut straight to the level does, so that it starts a game as Play does.
  static void ResetLives();
  static constexpr int kLivesPerGame = 3;
  void ShowAchievements();
  void ShowLeaderboards();

 private:
  bool loading_ = false;
};

}  // namespace sky
