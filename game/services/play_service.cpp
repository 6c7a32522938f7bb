/*
 * Creates a PlayServiceSession on the first run, publishes it through a static pointer and starts
 * it. The static operations forward to that session, so callers need no reference to the
 * component, and before the first run they do nothing.
 */
#include "game/services/play_service.h"

#include "engine/core/engine.h"
#include "engine/storage/settings_store.h"

namespace sky {

void PlayService::describe(Fields& f) {
  Component::describe(f);
  f.field("highScoreText", highScoreText);
  f.field("unlockLevelsText", unlockLevelsText);
  f.op("ShowLeaderBoard", this, &PlayService::ShowLeaderBoard);
}

void PlayService::onFirstRun() {
  session_ = PlayServiceSession::create(engine().find<SettingsStore>(),
                                        engine().find<GameServices>(), engine().log);
  // The labels must be in place before Start, which loads the local record and writes the values
  // to them straight away.
  session_->setLabels(highScoreText, unlockLevelsText);
  // A second owner keeps the session alive once this component is gone; a later PlayService
  // replaces it here.
  instance_ = session_;
  session_->Start();
}

void PlayService::AddScoreToLeaderboard(const std::string& leaderboardId, std::int64_t score) {
  if (instance_) instance_->AddScoreToLeaderboard(leaderboardId, score);
}

void PlayService::UnlockAchievement(const std::string& id) {
  if (instance_) instance_->UnlockAchievement(id);
}

void PlayService::IncrementAchievement(const std::string& id, int stepsToIncrement) {
  if (instance_) instance_->IncrementAchievement(id, stepsToIncrement);
}

void PlayService::ShowAchievementsUI() {
  if (instance_) instance_->ShowAchievementsUI();
}

void PlayService::ShowLeaderboardsUI() {
  if (instance_) instance_->ShowLeaderboardsUI();
}

void PlayService::ShowLeaderBoard() { ShowLeaderboardsUI(); }

}  // namespace sky
