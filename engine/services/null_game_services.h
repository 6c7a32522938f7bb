// The client that stands in when no game-services backend is available (offline, or a
// headless run that wants none): sign-in fails, every request fails, all in a later frame
// as with a real client.
#pragma once

#include "engine/services/game_services_base.h"

namespace sky {

class NullGameServices final : public GameServicesBase {
 public:
  explicit NullGameServices(Log& log) : GameServicesBase(log) {}

  void authenticate(SignInCallback done) override;
  bool isSignedIn() const override { return false; }
  std::string location() const override { return ""; }
  void reportScore(std::int64_t score, std::string_view leaderboardId,
                   ReportCallback done) override;
  void reportAchievementProgress(std::string_view achievementId, double percent,
                                 ReportCallback done) override;
  void incrementAchievement(std::string_view achievementId, int steps,
                            ReportCallback done) override;
  void showAchievements() override {}
  void showLeaderboards() override {}
  void loadScores(std::string_view leaderboardId, int maxEntries, ScoresCallback done) override;
  void loadAchievements(AchievementsCallback done) override;
  void openSavedGame(std::string_view name, DataSource source, bool prefetchConflictData,
                     ConflictCallback onConflict, OpenCallback onOpened) override;
  void readSavedGame(const SavedGame& game, ReadCallback done) override;
  void commitUpdate(const SavedGame& game, const SavedGameMetadataUpdate& update, Bytes data,
                    CommitCallback done) override;

 private:
  void fail(ReportCallback done);
};

}  // namespace sky
