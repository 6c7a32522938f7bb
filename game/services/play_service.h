// PlayService: the main menu's bridge to the game-services client. When it first runs it
// loads the local progress record, starts the client and signs the player in; the sign-in
// callback reads and merges the cloud record. The work is done by a PlayServiceSession,
// which stays reachable through Instance() after the menu scene is gone.
//
// Reaches the engine's SettingsStore and GameServices through Engine::find (the app
// provides both); without a client the progress simply stays on this device.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "game/services/play_service_session.h"

namespace sky {

class PlayService : public Component {
  SKY_COMPONENT(PlayService)
 public:
  // Scene data: the labels that show the high score and the unlocked-levels count (any
  // object with a component that has a "text" field).
  Ref<GameObject> highScoreText;
  Ref<GameObject> unlockLevelsText;

  void describe(Fields& f) override;
  void onFirstRun() override;

  // The session of the PlayService that ran last, or nullptr before any ran. Never cleared
  // by the game; clearInstance() is for tests and the end of the process.
  static PlayServiceSession* Instance() { return instance_.get(); }
  static void clearInstance() { instance_.reset(); }

  // Class-wide service operations; they go to Instance()'s client and do nothing before a
  // PlayService has run.
  static void AddScoreToLeaderboard(const std::string& leaderboardId, std::int64_t score);
  static void UnlockAchievement(const std::string& id);
  static void IncrementAchievement(const std::string& id, int stepsToIncrement);
  static void ShowAchievementsUI();
  static void ShowLeaderboardsUI();
  // The same request as ShowLeaderboardsUI, as an operation a menu button can be bound to.
  void ShowLeaderBoard();

 private:
  static inline std::shared_ptr<PlayServiceSession> instance_;
  std::shared_ptr<PlayServiceSession> session_;
};

}  // namespace sky
