// The embedded backend's tables, in their own SQLite file beside the settings store
// (usually <data folder>/services.db). Several clients (devices, profiles) may use one file.
//
//   players(id, name)
//   scores(id, leaderboard, player, score, reported_at)       every reported score
//   achievements(player, id, steps, unlocked)                  one row per touched achievement
//   saved_games(player, name, head)                            head: the current version
//   saved_game_versions(id, player, name, parent, state, data, description, played_ms,
//                       committed_at)                          one row per commit
//
// A version's state: "merged" (it became the head when committed or when a conflict was
// resolved for it), "unmerged" (committed on top of a version that was no longer the head:
// a conflict waiting for a resolver) or "discarded" (lost a resolution; kept, never
// deleted). Every method is one statement or one transaction; failures are logged by the
// Database and reported as nullopt / false.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/game_services.h"
#include "engine/storage/database.h"

namespace sky {

class Log;

class EmbeddedStore {
 public:
  EmbeddedStore(std::string path, Log& log);

  bool persistent() const { return db_.persistent(); }
  const std::string& path() const { return db_.path(); }

  bool savePlayer(std::string_view id, std::string_view name);

  bool addScore(std::string_view leaderboard, std::string_view player, std::int64_t score);
  struct Best {
    std::string player;
    std::string name;
    std::int64_t score;
  };
  // Each player's best on `leaderboard`, best first (equal scores by player id).
  std::optional<std::vector<Best>> bestScores(std::string_view leaderboard);

  struct Progress {
    int steps = 0;
    bool unlocked = false;
  };
  // The player's progress on `id`: zero progress when never touched; nullopt on error.
  std::optional<Progress> achievement(std::string_view player, std::string_view id);
  bool setAchievement(std::string_view player, std::string_view id, Progress progress);

  struct Version {
    std::int64_t id = 0;  // 0: the empty version of a saved game never committed
    Bytes data;
    std::string description;
    std::int64_t playedMs = 0;
  };
  // The head version of a saved game, creating the saved game (empty) when absent.
  std::optional<Version> openHead(std::string_view player, std::string_view name);
  std::optional<Version> version(std::string_view player, std::string_view name, std::int64_t id);
  struct Conflict {
    Version original;  // the head
    Version unmerged;  // the oldest version waiting for a resolver
  };
  // nullopt inside: no conflict. The outer nullopt: the store could not be read.
  std::optional<std::optional<Conflict>> firstConflict(std::string_view player,
                                                       std::string_view name);
  // A new version on top of `base`; it becomes the head when `base` still is, otherwise it
  // waits as unmerged. Returns the new version's id.
  std::optional<std::int64_t> commit(std::string_view player, std::string_view name,
                                     std::int64_t base, const Bytes& data,
                                     std::string_view description, std::int64_t playedMs);
  // Ends the conflict between `original` (the head) and `unmerged`: `keep` becomes or stays
  // the head, the other is discarded. Does nothing when another client already ended it.
  bool resolve(std::string_view player, std::string_view name, std::int64_t original,
               std::int64_t unmerged, std::int64_t keep);

 private:
  std::optional<Version> readVersion(std::string_view player, std::string_view name,
                                     std::int64_t id);
  Database db_;
};

}  // namespace sky
