// The default game-services backend: everything kept on this machine in an EmbeddedStore
// (its own SQLite file beside the settings store). Each client is one device signed in as
// one player; two clients on the same file with the same player are two devices, and their
// commits on top of the same version make a conflict that the next open reports.
//
// Requests are carried out when their reply is delivered (in pump(), a later frame), so a
// slow reply also lands late in the store, as it would on a server.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/services/game_services_base.h"
#include "engine/services/services_faults.h"

namespace sky {

class Log;

// An achievement the game defines. totalSteps 0: a standard (unlock-only) achievement.
struct AchievementDefinition {
  std::string id;
  std::string name;
  int totalSteps = 0;
};

struct EmbeddedServicesOptions {
  std::string path{};  // the store file, usually embeddedServicesPath(dataFolder())
  std::string playerId = "player";
  std::string playerName = "Player";
  ServicesFaults faults{};
  std::vector<AchievementDefinition> achievements{};
};

// <folder>/services.db
std::string embeddedServicesPath(std::string_view folder);

// Options for the game: the store in `folder`, the player from SKYSWAT_SERVICES_PLAYER
// (id and name; "player" when unset), faults from SKYSWAT_SERVICES_FAULTS.
EmbeddedServicesOptions embeddedServicesOptionsFromEnvironment(std::string_view folder, Log& log);

class EmbeddedGameServices final : public GameServicesBase {
 public:
  EmbeddedGameServices(EmbeddedServicesOptions options, Log& log);
  ~EmbeddedGameServices() override;

  // Faults apply to requests made from now on.
  void setFaults(const ServicesFaults& faults);
  const ServicesFaults& faults() const;
  void defineAchievement(AchievementDefinition definition);
  // False when the store could not be opened and lives in memory for this run.
  bool persistent() const;

  void authenticate(SignInCallback done) override;
  bool isSignedIn() const override;
  void reportScore(std::int64_t score, std::string_view leaderboardId,
                   ReportCallback done) override;
  void reportAchievementProgress(std::string_view achievementId, double percent,
                                 ReportCallback done) override;
  void incrementAchievement(std::string_view achievementId, int steps,
                            ReportCallback done) override;
  void loadScores(std::string_view leaderboardId, int maxEntries, ScoresCallback done) override;
  void loadAchievements(AchievementsCallback done) override;
  void openSavedGame(std::string_view name, DataSource source, bool prefetchConflictData,
                     ConflictCallback onConflict, OpenCallback onOpened) override;
  void readSavedGame(const SavedGame& game, ReadCallback done) override;
  void commitUpdate(const SavedGame& game, const SavedGameMetadataUpdate& update, Bytes data,
                    CommitCallback done) override;

 private:
  struct State;
  struct OpenRequest;
  void continueOpen(const std::shared_ptr<OpenRequest>& request);
  void chooseVersion(const std::shared_ptr<OpenRequest>& request, std::int64_t original,
                     std::int64_t unmerged, const SavedGame& chosen);
  void report(std::function<bool()> apply, ReportCallback done);
  int delay() const;

  // Shared with the resolvers handed out, which may outlive the client.
  std::shared_ptr<State> state_;
};

}  // namespace sky
