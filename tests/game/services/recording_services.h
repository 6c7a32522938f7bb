// A game-services client that forwards to another one and records what the game asked for.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/services/game_services.h"

namespace sky::testing {

// Each recording method stores its arguments before it forwards the call, so an entry shows what
// the game asked for, whether or not the inner client accepts it. Callbacks are passed on
// untouched, so their results are not recorded here.
class RecordingServices final : public GameServices {
 public:
  // Only a reference is kept, so the inner client must outlive this object.
  explicit RecordingServices(GameServices& inner) : inner_(inner) {}

  // Entries stand in call order and pile up until a test clears them. The pair puts the
  // leaderboard first, the reverse of the arguments of reportScore.
  std::vector<std::pair<std::string, std::int64_t>> scores;  // (leaderboard, score)
  std::vector<std::string> commits;                          // committed record texts
  std::vector<std::pair<std::string, double>> progress;
  std::vector<std::pair<std::string, int>> increments;
  int opens = 0, screens = 0;
  bool initializedWithSavedGames = false;

  void initialize(const GameServicesConfig& c) override {
    // A later call overwrites this flag, so it reflects the most recent configuration.
    initializedWithSavedGames = c.enableSavedGames;
    inner_.initialize(c);
  }
  void activate() override { inner_.activate(); }
  bool isActivated() const override { return inner_.isActivated(); }
  void authenticate(SignInCallback done) override { inner_.authenticate(std::move(done)); }
  bool isSignedIn() const override { return inner_.isSignedIn(); }
  void reportScore(std::int64_t score, std::string_view id, ReportCallback done) override {
    // The id arrives as a view that may end with the call, so the record keeps its own string.
    scores.emplace_back(std::string(id), score);
    inner_.reportScore(score, id, std::move(done));
  }
  void reportAchievementProgress(std::string_view id, double percent,
                                 ReportCallback done) override {
    progress.emplace_back(std::string(id), percent);
    inner_.reportAchievementProgress(id, percent, std::move(done));
  }
  void incrementAchievement(std::string_view id, int steps, ReportCallback done) override {
    increments.emplace_back(std::string(id), steps);
    inner_.incrementAchievement(id, steps, std::move(done));
  }
  void showAchievements() override {
    // Both screens share one counter, so it tells how many were asked for, not which.
    ++screens;
    inner_.showAchievements();
  }
  void showLeaderboards() override {
    ++screens;
    inner_.showLeaderboards();
  }
  std::optional<ServicesScreen> takeScreenRequest() override { return inner_.takeScreenRequest(); }
  void loadScores(std::string_view id, int n, ScoresCallback done) override {
    inner_.loadScores(id, n, std::move(done));
  }
  void loadAchievements(AchievementsCallback done) override {
    inner_.loadAchievements(std::move(done));
  }
  void openSavedGame(std::string_view name, DataSource source, bool prefetch,
                     ConflictCallback onConflict, OpenCallback onOpened) override {
    ++opens;
    inner_.openSavedGame(name, source, prefetch, std::move(onConflict), std::move(onOpened));
  }
  void readSavedGame(const SavedGame& game, ReadCallback done) override {
    inner_.readSavedGame(game, std::move(done));
  }
  void commitUpdate(const SavedGame& game, const SavedGameMetadataUpdate& update, Bytes data,
                    CommitCallback done) override {
    // The copy must come before data is moved away below. Each byte becomes one character, so the
    // bytes of 450|2 are kept as the text "450|2".
    commits.emplace_back(data.begin(), data.end());
    inner_.commitUpdate(game, update, std::move(data), std::move(done));
  }
  void pump() override { inner_.pump(); }

 private:
  GameServices& inner_;
};

}  // namespace sky::testing
