// Store on SQL, shared by both backends: the same schema and statements (portable SQL with
// "?" placeholders) over a small pool of SqlConnections. SQLite gets one connection (its
// writers take turns anyway); PostgreSQL several, and row locks keep concurrent commits of
// one saved game, from this or another server, in order.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "server/sql_connection.h"
#include "server/store.h"

namespace skyserver {

class SqlStore final : public Store {
 public:
  using Connect = std::function<std::unique_ptr<SqlConnection>()>;
  // Opens `poolSize` connections and creates the tables when absent. Throws StoreError.
  SqlStore(std::string kind, Connect connect, int poolSize);

  std::string kind() const override { return kind_; }
  void createPlayer(const std::string& id, const std::string& name,
                    const std::string& tokenHash) override;
  std::optional<Player> playerByTokenHash(const std::string& tokenHash) override;
  void renamePlayer(const std::string& id, const std::string& name) override;
  void addScore(const std::string& board, const std::string& player, std::int64_t score) override;
  std::vector<BoardEntry> top(const std::string& board, std::int64_t limit) override;
  std::vector<BoardEntry> around(const std::string& board, const std::string& player,
                                 std::int64_t span) override;
  std::optional<BoardEntry> entryOf(const std::string& board, const std::string& player) override;
  std::vector<Achievement> achievements(const std::string& player) override;
  Achievement unlock(const std::string& player, const std::string& id) override;
  Achievement increment(const std::string& player, const std::string& id, std::int64_t steps,
                        std::int64_t total) override;
  std::vector<SaveSummary> saves(const std::string& player) override;
  OpenState open(const std::string& player, const std::string& name) override;
  std::vector<Version> versions(const std::string& player, const std::string& name) override;
  std::optional<Version> version(const std::string& player, const std::string& name,
                                 std::int64_t version) override;
  CommitResult commit(const std::string& player, const std::string& name, std::int64_t base,
                      const std::string& data, const std::string& description,
                      std::int64_t playedMs) override;
  bool resolve(const std::string& player, const std::string& name, std::int64_t original,
               std::int64_t unmerged, std::int64_t keep) override;

 private:
  // Runs `work` on a free connection inside a transaction (a write transaction when
  // `write`), committing when it returns and rolling back when it throws.
  template <typename T>
  T transaction(bool write, const std::function<T(SqlConnection&)>& work);

  std::string kind_;
  std::mutex mutex_;
  std::condition_variable freed_;
  std::vector<std::unique_ptr<SqlConnection>> all_;
  std::vector<SqlConnection*> idle_;
};

}  // namespace skyserver
