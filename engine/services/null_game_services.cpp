/*
 * Answers every request with a failure through the inherited post(), so no callback runs inside
 * the call itself. Sign-in and the report calls share fail(), which hands back false; the loads
 * and saved-game calls post AuthenticationError with an empty result. An empty callback is
 * accepted and skipped.
 */
#include "engine/services/null_game_services.h"

namespace sky {

void NullGameServices::fail(ReportCallback done) {
  post([done = std::move(done)] {
    if (done) done(false);
  });
}

void NullGameServices::authenticate(SignInCallback done) { fail(std::move(done)); }

void NullGameServices::reportScore(std::int64_t, std::string_view, ReportCallback done) {
  fail(std::move(done));
}

void NullGameServices::reportAchievementProgress(std::string_view, double, ReportCallback done) {
  fail(std::move(done));
}

void NullGameServices::incrementAchievement(std::string_view, int, ReportCallback done) {
  fail(std::move(done));
}

void NullGameServices::loadScores(std::string_view leaderboardId, int, ScoresCallback done) {
  // The id is copied into a string because the caller's view may be gone by the time the reply
  // runs. The result still names the requested leaderboard, with no entries and no player score.
  post([done = std::move(done), id = std::string(leaderboardId)] {
    if (done) done(RequestStatus::AuthenticationError, LeaderboardScores{id, {}, std::nullopt});
  });
}

void NullGameServices::loadAchievements(AchievementsCallback done) {
  post([done = std::move(done)] {
    if (done) done(RequestStatus::AuthenticationError, {});
  });
}

void NullGameServices::openSavedGame(std::string_view, DataSource, bool, ConflictCallback,
                                     OpenCallback onOpened) {
  // Only onOpened is answered; the conflict callback is dropped without being called.
  post([done = std::move(onOpened)] {
    if (done) done(RequestStatus::AuthenticationError, SavedGame{});
  });
}

void NullGameServices::readSavedGame(const SavedGame&, ReadCallback done) {
  post([done = std::move(done)] {
    if (done) done(RequestStatus::AuthenticationError, Bytes{});
  });
}

void NullGameServices::commitUpdate(const SavedGame&, const SavedGameMetadataUpdate&, Bytes,
                                    CommitCallback done) {
  post([done = std::move(done)] {
    if (done) done(RequestStatus::AuthenticationError, SavedGame{});
  });
}

}  // namespace sky
