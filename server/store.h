// The server's storage, behind one interface: players, leaderboards, achievements and
// saved games with their versions. Two backends implement it on the same SQL (see
// sql_store.h): SQLite in one file (the default) and PostgreSQL for a deployment of several
// servers on one database. Every method is one transaction; a storage failure throws
// StoreError, which the API answers with 503 and never with made-up data.
//
// Saved games keep every version. A version's state is "merged" (it was the head when
// committed, or won a resolution), "unmerged" (committed on top of a version that was no
// longer the head: a conflict waiting to be resolved) or "discarded" (lost a resolution).
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace skyserver {

struct StoreError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Player {
  std::string id;
  std::string name;
};

struct BoardEntry {
  std::int64_t rank = 0;  // 1 = best; equal scores share a rank
  std::string playerId;
  std::string name;
  std::int64_t score = 0;
};

struct Achievement {
  std::string id;
  std::int64_t steps = 0;
  bool unlocked = false;
};

struct Version {
  std::int64_t version = 0;  // 0: the empty version of a saved game never committed
  std::int64_t parent = 0;
  std::string state = "merged";
  std::string data;  // base64, as the API carries it
  std::string description;
  std::int64_t playedMs = 0;
  std::int64_t committedAt = 0;  // Unix milliseconds
};

struct SaveSummary {
  std::string name;
  std::int64_t head = 0;
  std::int64_t versions = 0;
  std::int64_t unmerged = 0;
};

// What an open sees: the head, and the oldest unmerged version when there is a conflict.
struct OpenState {
  Version head;
  std::optional<Version> unmerged;
};

struct CommitResult {
  enum class Outcome { Merged, Conflict, UnknownBase } outcome = Outcome::Merged;
  Version committed;  // the new version (merged, or kept as unmerged on a conflict)
  Version head;       // the head after the commit
};

class Store {
 public:
  virtual ~Store() = default;
  // "sqlite" or "postgresql".
  virtual std::string kind() const = 0;

  virtual void createPlayer(const std::string& id, const std::string& name,
                            const std::string& tokenHash) = 0;
  virtual std::optional<Player> playerByTokenHash(const std::string& tokenHash) = 0;
  virtual void renamePlayer(const std::string& id, const std::string& name) = 0;

  // Keeps the report and raises the player's best on `board`.
  virtual void addScore(const std::string& board, const std::string& player,
                        std::int64_t score) = 0;
  // The best `limit` of `board`, best first (equal scores by player id).
  virtual std::vector<BoardEntry> top(const std::string& board, std::int64_t limit) = 0;
  // Up to `span` entries above and below the player, with the player's own; empty when the
  // player has no score on `board`.
  virtual std::vector<BoardEntry> around(const std::string& board, const std::string& player,
                                         std::int64_t span) = 0;
  virtual std::optional<BoardEntry> entryOf(const std::string& board,
                                            const std::string& player) = 0;

  virtual std::vector<Achievement> achievements(const std::string& player) = 0;
  virtual Achievement unlock(const std::string& player, const std::string& id) = 0;
  // Adds `steps`, capped at `total` (> 0); unlocks at `total`.
  virtual Achievement increment(const std::string& player, const std::string& id,
                                std::int64_t steps, std::int64_t total) = 0;

  virtual std::vector<SaveSummary> saves(const std::string& player) = 0;
  // Creates the saved game (empty, version 0) when absent.
  virtual OpenState open(const std::string& player, const std::string& name) = 0;
  // Every version, newest first; empty when the saved game does not exist.
  virtual std::vector<Version> versions(const std::string& player, const std::string& name) = 0;
  virtual std::optional<Version> version(const std::string& player, const std::string& name,
                                         std::int64_t version) = 0;
  // A new version on top of `base`: the head when `base` still is, otherwise kept as
  // unmerged (Conflict). Durable when it returns.
  virtual CommitResult commit(const std::string& player, const std::string& name, std::int64_t base,
                              const std::string& data, const std::string& description,
                              std::int64_t playedMs) = 0;
  // Ends the conflict between the head `original` and `unmerged` by keeping `keep`. False
  // when that conflict no longer stands (another device resolved it); nothing changes then.
  virtual bool resolve(const std::string& player, const std::string& name, std::int64_t original,
                       std::int64_t unmerged, std::int64_t keep) = 0;
};

}  // namespace skyserver
