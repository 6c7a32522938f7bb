// The networked game-services backend: the game's requests go to a skyswat-services server
// (docs/services-api.md) over HTTP. Requests run on one worker thread; their replies wait
// there until pump(), on the main thread, delivers them, so the game sees the same timing as
// with the embedded backend: never inside the requesting call, a frame later at the earliest.
//
// The player is a device secret the server hands out at the first sign-in; it is kept in
// the settings store under a key that names the server, so it is only ever sent back to the
// server that issued it. Reads are retried with back-off; a write (score report, commit) is
// sent once. A server that cannot be reached leaves the player signed out: the game goes on
// with its local progress, and the next sign-in merges it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/services/embedded_game_services.h"
#include "engine/services/game_services_base.h"

namespace sky {

class Log;
class SettingsStore;

struct NetworkServicesOptions {
  std::string url;  // http://host:port
  std::string playerName = "Player";
  std::vector<AchievementDefinition> achievements{};
  int connectTimeoutMs = 2000;
  int readTimeoutMs = 5000;
  int readAttempts = 3;  // tries of a read, waiting backoffMs, then twice that, ...
  int backoffMs = 200;
};

// The settings-store key under which the device secret for `url` is kept.
std::string deviceSecretKey(std::string_view url);

class NetworkGameServices final : public GameServicesBase {
 public:
  // `settings` keeps the device secret; it must outlive the client and is used only on the
  // main thread. A bad URL is logged and every request then fails.
  NetworkGameServices(NetworkServicesOptions options, SettingsStore& settings, Log& log);
  // Stops the worker: a request in flight ends at its timeout, later ones are dropped.
  ~NetworkGameServices() override;

  std::string location() const override;
  const std::string& playerId() const;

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
  void pump() override;

  // Replies waiting on the worker or for pump() (for tests that wait for the network).
  bool busy() const;

 private:
  struct Worker;
  struct State;
  struct OpenRequest;
  void signIn(bool withSecret, SignInCallback done);
  void continueOpen(const std::shared_ptr<OpenRequest>& request, int status,
                    const std::string& body);
  std::unique_ptr<State> state_;
  std::unique_ptr<Worker> worker_;
};

}  // namespace sky
