/*
 * Keeps players, leaderboards, achievements and versioned saved games in SQL tables. Each public
 * method hands a lambda to transaction(), which borrows a pooled connection, runs the lambda
 * between BEGIN and COMMIT and gives the connection back. Rows arrive as optional strings, and
 * small helpers turn them into numbers, versions and ranked board entries by column position, so
 * SELECT lists and helpers must change together. The pool is the state that threads share in
 * memory, guarded by one mutex. Saved games follow a head pointer: a commit on the head moves it,
 * a commit on an older version waits as unmerged until resolve() settles it.
 */
#include "server/sql_store.h"

#include <algorithm>
#include <chrono>

namespace skyserver {

namespace {

// Run on each start, so every statement must tolerate what already exists. IF NOT EXISTS leaves an
// existing table as it is: a column added here does not reach a database created earlier. The
// composite primary keys are also the ON CONFLICT targets of the upserts below, which fail without
// them.
constexpr const char* kSchema[] = {
    "CREATE TABLE IF NOT EXISTS players(id TEXT PRIMARY KEY, name TEXT NOT NULL, "
    "token_hash TEXT NOT NULL UNIQUE, created_at BIGINT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS scores(board TEXT NOT NULL, player TEXT NOT NULL, "
    "score BIGINT NOT NULL, reported_at BIGINT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS best_scores(board TEXT NOT NULL, player TEXT NOT NULL, "
    "score BIGINT NOT NULL, PRIMARY KEY(board, player))",
    "CREATE INDEX IF NOT EXISTS best_scores_rank ON best_scores(board, score, player)",
    "CREATE TABLE IF NOT EXISTS achievements(player TEXT NOT NULL, id TEXT NOT NULL, "
    "steps BIGINT NOT NULL, unlocked BIGINT NOT NULL, PRIMARY KEY(player, id))",
    "CREATE TABLE IF NOT EXISTS saved_games(player TEXT NOT NULL, name TEXT NOT NULL, "
    "head BIGINT NOT NULL, next_version BIGINT NOT NULL, PRIMARY KEY(player, name))",
    "CREATE TABLE IF NOT EXISTS saved_game_versions(player TEXT NOT NULL, name TEXT NOT NULL, "
    "version BIGINT NOT NULL, parent BIGINT NOT NULL, state TEXT NOT NULL, data TEXT NOT NULL, "
    "description TEXT NOT NULL, played_ms BIGINT NOT NULL, committed_at BIGINT NOT NULL, "
    "PRIMARY KEY(player, name, version))",
};

// versionFrom() reads these by position and commit() binds its values in this order; versions()
// spells out the same order by hand.
constexpr const char* kVersionColumns =
    "version, parent, state, data, description, played_ms, committed_at";
// Holds the column list together with FROM and JOIN, so callers append only WHERE and what
// follows. The name comes from players at read time, which is why a rename shows on the boards
// without touching any score.
constexpr const char* kBoardColumns =
    "b.player, p.name, b.score FROM best_scores b JOIN players p ON p.id = b.player";

// Wall clock time, which can step backwards; versions are therefore ordered by their number and
// not by committed_at.
std::int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// NULL and empty text count as 0. Text that does not start with a number, or a value beyond 64
// bits, becomes a StoreError, so callers meet one exception type; the message quotes at most 20
// characters of it.
std::int64_t number(const std::optional<std::string>& text) {
  if (!text || text->empty()) return 0;
  try {
    return std::stoll(*text);
  } catch (const std::exception&) {
    throw StoreError("store: a number column holds \"" + text->substr(0, 20) + "\"");
  }
}
std::string text(const std::optional<std::string>& t) { return t.value_or(""); }

// Expects the seven columns in the order of kVersionColumns.
Version versionFrom(const SqlRow& r) {
  return {number(r[0]), number(r[1]), text(r[2]),  text(r[3]),
          text(r[4]),   number(r[5]), number(r[6])};
}

// Gives nullopt for a version that has no row, which commit() uses to detect an unknown base.
std::optional<Version> readVersion(SqlConnection& c, const std::string& player,
                                   const std::string& name, std::int64_t v) {
  // Numbering starts at 1, so version 0 has no row. It stands for the empty start of a saved game,
  // and a first commit may name it as its base.
  if (v == 0) return Version{};
  auto rows = c.query(std::string("SELECT ") + kVersionColumns +
                          " FROM saved_game_versions WHERE player = ? AND name = ? AND version = ?",
                      {player, name, v});
  if (rows.empty()) return std::nullopt;
  return versionFrom(rows[0]);
}

// Ranks for consecutive entries in board order whose first is at `position` (0-based) of
// the board: a new score ranks by its position, an equal score shares the rank before it.
std::vector<BoardEntry> ranked(SqlConnection& c, const std::string& board,
                               const std::vector<SqlRow>& rows, std::int64_t position) {
  // From position 0, scores 90, 80, 80, 70 get ranks 1, 2, 2, 4: the last is entry 3, so 1 + 0 +
  // 3.
  std::vector<BoardEntry> out;
  for (size_t i = 0; i < rows.size(); ++i) {
    BoardEntry e{0, text(rows[i][0]), text(rows[i][1]), number(rows[i][2])};
    if (i == 0) {
      // The first entry may tie with entries that lie before `rows`, so its position could give
      // too low a place. Counting the strictly better scores gives the shared rank whatever the
      // position is.
      auto better = c.query("SELECT COUNT(*) FROM best_scores WHERE board = ? AND score > ?",
                            {board, e.score});
      e.rank = 1 + number(better[0][0]);
    } else if (e.score == out.back().score) {
      e.rank = out.back().rank;
    } else {
      e.rank = 1 + position + static_cast<std::int64_t>(i);
    }
    out.push_back(std::move(e));
  }
  return out;
}

// Where the entry `row` (player, name, score) stands on the board, 0-based.
std::int64_t positionOf(SqlConnection& c, const std::string& board, const SqlRow& row) {
  // The condition must match the board order, score descending and then player ascending. With a
  // at 90 and b and c at 80, c has two entries before it and stands at position 2.
  auto n = c.query(
      "SELECT COUNT(*) FROM best_scores WHERE board = ? AND (score > ? OR (score = ? AND "
      "player < ?))",
      {board, number(row[2]), number(row[2]), text(row[0])});
  return number(n[0][0]);
}

}  // namespace

// all_ owns the connections and idle_ points at those not in use. A poolSize below 1 is raised to
// 1, because transaction() would wait forever on an empty pool. The pool is filled before the
// schema is created, as that already borrows from it.
SqlStore::SqlStore(std::string kind, Connect connect, int poolSize) : kind_(std::move(kind)) {
  for (int i = 0; i < std::max(1, poolSize); ++i) {
    all_.push_back(connect());
    idle_.push_back(all_.back().get());
  }
  transaction<int>(true, [](SqlConnection& c) {
    // The lock, where the backend names one, comes before the first CREATE and in the same
    // transaction.
    if (!c.schemaLock().empty()) c.query(c.schemaLock(), {});
    for (const char* statement : kSchema) c.exec(statement);
    return 0;
  });
}

// Blocks until a connection is free. `work` must use the connection it is given and not call
// another public method of the store: that would wait for a second connection, forever when the
// pool has one. T cannot be void, since the result is held across COMMIT, so lambdas with nothing
// to report return 0.
template <typename T>
T SqlStore::transaction(bool write, const std::function<T(SqlConnection&)>& work) {
  SqlConnection* c;
  {
    std::unique_lock lock(mutex_);
    // The predicate is checked under the mutex, so a spurious wakeup or a connection taken by
    // another thread just leads to more waiting.
    freed_.wait(lock, [&] { return !idle_.empty(); });
    c = idle_.back();
    idle_.pop_back();
  }
  // Returns the connection on every way out, also when BEGIN throws. The destructor runs after
  // COMMIT or ROLLBACK has been tried, so the next borrower does not get it in the middle of this
  // work. It notifies after unlocking, so the woken thread need not wait for the mutex.
  struct GiveBack {
    SqlStore& s;
    SqlConnection* c;
    ~GiveBack() {
      {
        std::lock_guard lock(s.mutex_);
        s.idle_.push_back(c);
      }
      s.freed_.notify_one();
    }
  } giveBack{*this, c};
  // Stands before the try block because a failed BEGIN leaves no transaction to roll back.
  c->exec(write ? c->beginWrite() : std::string_view("BEGIN"));
  try {
    T result = work(*c);
    // The result reaches the caller only after COMMIT succeeds. A failing COMMIT goes to the catch
    // block like a failing `work`.
    c->exec("COMMIT");
    return result;
  } catch (...) {
    try {
      c->exec("ROLLBACK");
    } catch (const StoreError&) {
      // The connection is gone; the database rolls the transaction back itself.
    }
    // Rethrows the error from `work` or COMMIT; an error from ROLLBACK was swallowed above so that
    // it cannot hide the cause.
    throw;
  }
}

// ---- players --------------------------------------------------------------------------

void SqlStore::createPlayer(const std::string& id, const std::string& name,
                            const std::string& tokenHash) {
  transaction<int>(true, [&](SqlConnection& c) {
    // A repeated id or token hash violates a key of the table, so the insert fails and the
    // existing player stays unchanged.
    c.query("INSERT INTO players(id, name, token_hash, created_at) VALUES(?, ?, ?, ?)",
            {id, name, tokenHash, nowMs()});
    return 0;
  });
}

std::optional<Player> SqlStore::playerByTokenHash(const std::string& tokenHash) {
  return transaction<std::optional<Player>>(false, [&](SqlConnection& c) -> std::optional<Player> {
    // token_hash is UNIQUE, so there is at most one row.
    auto rows = c.query("SELECT id, name FROM players WHERE token_hash = ?", {tokenHash});
    if (rows.empty()) return std::nullopt;
    return Player{text(rows[0][0]), text(rows[0][1])};
  });
}

void SqlStore::renamePlayer(const std::string& id, const std::string& name) {
  transaction<int>(true, [&](SqlConnection& c) {
    // An unknown id matches no row, which is not reported as an error.
    c.query("UPDATE players SET name = ? WHERE id = ?", {name, id});
    return 0;
  });
}

// ---- leaderboards -----------------------------------------------------------------------

void SqlStore::addScore(const std::string& board, const std::string& player, std::int64_t score) {
  transaction<int>(true, [&](SqlConnection& c) {
    // scores gets a row for each report, while best_scores holds one row for each board and
    // player. Both writes share the transaction, so a report is not kept without its effect on the
    // best.
    c.query("INSERT INTO scores(board, player, score, reported_at) VALUES(?, ?, ?, ?)",
            {board, player, score, nowMs()});
    // The WHERE lets the best only rise. With a best of 50, a report of 40 or 50 leaves it and 70
    // replaces it.
    c.query(
        "INSERT INTO best_scores(board, player, score) VALUES(?, ?, ?) "
        "ON CONFLICT(board, player) DO UPDATE SET score = excluded.score "
        "WHERE excluded.score > best_scores.score",
        {board, player, score});
    return 0;
  });
}

std::vector<BoardEntry> SqlStore::top(const std::string& board, std::int64_t limit) {
  return transaction<std::vector<BoardEntry>>(false, [&](SqlConnection& c) {
    auto rows = c.query(std::string("SELECT ") + kBoardColumns +
                            " WHERE b.board = ? ORDER BY b.score DESC, b.player ASC LIMIT ?",
                        {board, limit});
    return ranked(c, board, rows, 0);
  });
}

std::optional<BoardEntry> SqlStore::entryOf(const std::string& board, const std::string& player) {
  return transaction<std::optional<BoardEntry>>(
      false, [&](SqlConnection& c) -> std::optional<BoardEntry> {
        auto rows =
            c.query(std::string("SELECT ") + kBoardColumns + " WHERE b.board = ? AND b.player = ?",
                    {board, player});
        if (rows.empty()) return std::nullopt;
        // A single row takes its rank from the count of better scores, so the position 0 passed
        // here has no effect.
        return ranked(c, board, rows, 0).front();
      });
}

std::vector<BoardEntry> SqlStore::around(const std::string& board, const std::string& player,
                                         std::int64_t span) {
  return transaction<std::vector<BoardEntry>>(false, [&](SqlConnection& c) {
    auto mine =
        c.query(std::string("SELECT ") + kBoardColumns + " WHERE b.board = ? AND b.player = ?",
                {board, player});
    if (mine.empty()) return std::vector<BoardEntry>{};
    const std::int64_t score = number(mine[0][2]);
    // Sorted away from the player, nearest first, so that LIMIT keeps the closest entries and not
    // the top of the board. For a player at 60 below 90, 80 and 70, a span of 2 yields 70, 80.
    auto above =
        c.query(std::string("SELECT ") + kBoardColumns +
                    " WHERE b.board = ? AND (b.score > ? OR (b.score = ? AND b.player < ?))"
                    " ORDER BY b.score ASC, b.player DESC LIMIT ?",
                {board, score, score, player, span});
    auto below =
        c.query(std::string("SELECT ") + kBoardColumns +
                    " WHERE b.board = ? AND (b.score < ? OR (b.score = ? AND b.player > ?))"
                    " ORDER BY b.score DESC, b.player ASC LIMIT ?",
                {board, score, score, player, span});
    // Reversing `above` restores board order. In that example the rows become 80, 70, 60, the
    // first at position 1, and the ranks are 2, 3, 4.
    std::vector<SqlRow> rows(above.rbegin(), above.rend());
    rows.push_back(mine[0]);
    rows.insert(rows.end(), below.begin(), below.end());
    return ranked(c, board, rows, positionOf(c, board, rows[0]));
  });
}

// ---- achievements -------------------------------------------------------------------------

std::vector<Achievement> SqlStore::achievements(const std::string& player) {
  return transaction<std::vector<Achievement>>(false, [&](SqlConnection& c) {
    std::vector<Achievement> out;
    for (const SqlRow& r : c.query(
             "SELECT id, steps, unlocked FROM achievements WHERE player = ? ORDER BY id", {player}))
      out.push_back({text(r[0]), number(r[1]), number(r[2]) != 0});
    return out;
  });
}

Achievement SqlStore::unlock(const std::string& player, const std::string& id) {
  return transaction<Achievement>(true, [&](SqlConnection& c) {
    // An existing row keeps its steps and only the flag changes, so the steps are read back
    // afterwards for the result.
    c.query(
        "INSERT INTO achievements(player, id, steps, unlocked) VALUES(?, ?, 0, 1) "
        "ON CONFLICT(player, id) DO UPDATE SET unlocked = 1",
        {player, id});
    auto r = c.query("SELECT steps FROM achievements WHERE player = ? AND id = ?", {player, id});
    return Achievement{id, number(r.at(0)[0]), true};
  });
}

Achievement SqlStore::increment(const std::string& player, const std::string& id,
                                std::int64_t steps, std::int64_t total) {
  return transaction<Achievement>(true, [&](SqlConnection& c) {
    // lockRow() is appended so that, on a backend with row locks, another increment of an existing
    // row waits and does not add to the same old count.
    auto r = c.query(std::string("SELECT steps, unlocked FROM achievements WHERE player = ? AND "
                                 "id = ?") +
                         std::string(c.lockRow()),
                     {player, id});
    const std::int64_t before = r.empty() ? 0 : number(r[0][0]);
    const bool wasUnlocked = !r.empty() && number(r[0][1]) != 0;
    // With a total of 10, 8 steps before and 5 added, the sum 13 is capped to 10 and the
    // achievement unlocks.
    Achievement a{id, std::min(total, before + steps), false};
    // The old flag counts too, because unlock() can set it while the steps are still below the
    // total.
    a.unlocked = wasUnlocked || a.steps >= total;
    c.query(
        "INSERT INTO achievements(player, id, steps, unlocked) VALUES(?, ?, ?, ?) "
        "ON CONFLICT(player, id) DO UPDATE SET steps = excluded.steps, unlocked = "
        "excluded.unlocked",
        {player, id, a.steps, std::int64_t{a.unlocked ? 1 : 0}});
    return a;
  });
}

// ---- saved games --------------------------------------------------------------------------

std::vector<SaveSummary> SqlStore::saves(const std::string& player) {
  return transaction<std::vector<SaveSummary>>(false, [&](SqlConnection& c) {
    std::vector<SaveSummary> out;
    // Counting in subqueries keeps a saved game that was opened but never committed in the list,
    // with zero versions.
    for (const SqlRow& r :
         c.query("SELECT g.name, g.head, "
                 "(SELECT COUNT(*) FROM saved_game_versions v WHERE v.player = g.player AND "
                 "v.name = g.name), "
                 "(SELECT COUNT(*) FROM saved_game_versions v WHERE v.player = g.player AND "
                 "v.name = g.name AND v.state = 'unmerged') "
                 "FROM saved_games g WHERE g.player = ? ORDER BY g.name",
                 {player}))
      out.push_back({text(r[0]), number(r[1]), number(r[2]), number(r[3])});
    return out;
  });
}

OpenState SqlStore::open(const std::string& player, const std::string& name) {
  // Shared by both transactions below; nullopt means that the saved game has no row yet.
  auto read = [&](SqlConnection& c) -> std::optional<OpenState> {
    auto g = c.query("SELECT head FROM saved_games WHERE player = ? AND name = ?", {player, name});
    if (g.empty()) return std::nullopt;
    OpenState state;
    auto head = readVersion(c, player, name, number(g[0][0]));
    if (!head) throw StoreError("store: a saved game's head version is missing");
    state.head = *head;
    // Only the oldest conflict is returned. Once it is resolved, the next open brings up the one
    // after it.
    auto u = c.query(std::string("SELECT ") + kVersionColumns +
                         " FROM saved_game_versions WHERE player = ? AND name = ? AND "
                         "state = 'unmerged' ORDER BY version ASC LIMIT 1",
                     {player, name});
    if (!u.empty()) state.unmerged = versionFrom(u[0]);
    return state;
  };
  // Tries a plain read first, so opening an existing saved game does not need a write transaction.
  if (auto state = transaction<std::optional<OpenState>>(false, read)) return *state;
  return transaction<OpenState>(true, [&](SqlConnection& c) {
    // Another caller may have created the row since the read above. DO NOTHING then keeps its head
    // and numbering, and read() returns what is there.
    c.query(
        "INSERT INTO saved_games(player, name, head, next_version) VALUES(?, ?, 0, 1) "
        "ON CONFLICT(player, name) DO NOTHING",
        {player, name});
    return *read(c);
  });
}

std::vector<Version> SqlStore::versions(const std::string& player, const std::string& name) {
  return transaction<std::vector<Version>>(false, [&](SqlConnection& c) {
    std::vector<Version> out;
    // The empty literal fills the place of data, so versionFrom() finds its seven columns while
    // the list does not load the content of each save. version() fetches that.
    for (const SqlRow& r :
         c.query("SELECT version, parent, state, '', description, played_ms, committed_at FROM "
                 "saved_game_versions WHERE player = ? AND name = ? ORDER BY version DESC",
                 {player, name}))
      out.push_back(versionFrom(r));
    return out;
  });
}

std::optional<Version> SqlStore::version(const std::string& player, const std::string& name,
                                         std::int64_t v) {
  return transaction<std::optional<Version>>(
      false, [&](SqlConnection& c) { return readVersion(c, player, name, v); });
}

CommitResult SqlStore::commit(const std::string& player, const std::string& name, std::int64_t base,
                              const std::string& data, const std::string& description,
                              std::int64_t playedMs) {
  return transaction<CommitResult>(true, [&](SqlConnection& c) {
    // Ensures a row to read and lock, so a commit works without an earlier open(). The row stays
    // even when the base turns out to be unknown.
    c.query(
        "INSERT INTO saved_games(player, name, head, next_version) VALUES(?, ?, 0, 1) "
        "ON CONFLICT(player, name) DO NOTHING",
        {player, name});
    // Head and next_version must be read under the lock. Two commits reading the same values would
    // claim the same version number and both believe they extend the head.
    auto g = c.query(std::string("SELECT head, next_version FROM saved_games WHERE player = ? "
                                 "AND name = ?") +
                         std::string(c.lockRow()),
                     {player, name});
    const std::int64_t head = number(g.at(0)[0]), id = number(g.at(0)[1]);
    CommitResult result;
    if (!readVersion(c, player, name, base)) {
      result.outcome = CommitResult::Outcome::UnknownBase;
      result.head = *readVersion(c, player, name, head);
      return result;
    }
    // With head 3 and next_version 5, base 3 gives version 5 as the new merged head; base 2 stores
    // version 5 as unmerged and the head stays 3. Either way next_version becomes 6, so a number
    // is not used twice.
    const bool merged = base == head;
    result.outcome = merged ? CommitResult::Outcome::Merged : CommitResult::Outcome::Conflict;
    result.committed = {id,       base,   merged ? "merged" : "unmerged", data, description,
                        playedMs, nowMs()};
    c.query(std::string("INSERT INTO saved_game_versions(player, name, ") + kVersionColumns +
                ") VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {player, name, id, base, result.committed.state, data, description, playedMs,
             result.committed.committedAt});
    c.query("UPDATE saved_games SET next_version = ?, head = ? WHERE player = ? AND name = ?",
            {id + 1, merged ? id : head, player, name});
    result.head = merged ? result.committed : *readVersion(c, player, name, head);
    return result;
  });
}

bool SqlStore::resolve(const std::string& player, const std::string& name, std::int64_t original,
                       std::int64_t unmerged, std::int64_t keep) {
  return transaction<bool>(true, [&](SqlConnection& c) {
    auto g = c.query(std::string("SELECT head FROM saved_games WHERE player = ? AND name = ?") +
                         std::string(c.lockRow()),
                     {player, name});
    // Both checks run before the first write, so returning false commits a transaction that
    // changed nothing. A moved head or a version already merged or discarded means the caller saw
    // an outdated conflict.
    if (g.empty() || number(g[0][0]) != original) return false;
    auto u = c.query(
        "SELECT state FROM saved_game_versions WHERE player = ? AND name = ? AND version = ?",
        {player, name, unmerged});
    if (u.empty() || text(u[0][0]) != "unmerged") return false;
    auto setState = [&](std::int64_t v, const char* state) {
      c.query(
          "UPDATE saved_game_versions SET state = ? WHERE player = ? AND name = ? AND "
          "version = ?",
          {std::string(state), player, name, v});
    };
    // With head 3 and unmerged 5, keeping 3 only discards 5. Keeping 5 marks it merged, discards 3
    // and moves the head to 5. Other unmerged versions are left for later calls.
    if (keep == original) {
      setState(unmerged, "discarded");
    } else {
      setState(unmerged, "merged");
      // Version 0 has no row whose state could change.
      if (original != 0) setState(original, "discarded");
      c.query("UPDATE saved_games SET head = ? WHERE player = ? AND name = ?",
              {unmerged, player, name});
    }
    return true;
  });
}

}  // namespace skyserver
