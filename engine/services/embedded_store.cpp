/*
 * Keeps players, scores, achievements and saved-game versions in SQLite tables. A saved game is
 * one row whose head names its current version, and each commit adds a version row that is never
 * deleted here. openHead creates the saved-game row, so it has to run before commit, which
 * compares its base version with the head and either moves the head or leaves the new version
 * unmerged. firstConflict then pairs the head with the oldest unmerged version, and resolve
 * settles that one pair, so several conflicts take several rounds.
 */
#include "engine/services/embedded_store.h"

#include <ctime>

namespace sky {

namespace {

// AUTOINCREMENT starts at 1 and does not reuse ids, which leaves 0 free to mean "nothing committed
// yet" in head and parent. The scores index holds the columns bestScores filters, groups and
// maximises by, in that order.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS players(
  id TEXT PRIMARY KEY NOT NULL, name TEXT NOT NULL) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS scores(
  id INTEGER PRIMARY KEY, leaderboard TEXT NOT NULL, player TEXT NOT NULL,
  score INTEGER NOT NULL, reported_at INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS scores_by_leaderboard ON scores(leaderboard, player, score);
CREATE TABLE IF NOT EXISTS achievements(
  player TEXT NOT NULL, id TEXT NOT NULL, steps INTEGER NOT NULL, unlocked INTEGER NOT NULL,
  PRIMARY KEY(player, id)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS saved_games(
  player TEXT NOT NULL, name TEXT NOT NULL, head INTEGER NOT NULL,
  PRIMARY KEY(player, name)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS saved_game_versions(
  id INTEGER PRIMARY KEY AUTOINCREMENT, player TEXT NOT NULL, name TEXT NOT NULL,
  parent INTEGER NOT NULL, state TEXT NOT NULL, data BLOB NOT NULL,
  description TEXT NOT NULL, played_ms INTEGER NOT NULL, committed_at INTEGER NOT NULL);
)sql";

// CREATE TABLE IF NOT EXISTS leaves an existing table as it is, even with other columns. These
// queries name every column of the schema, so they fail to prepare on such a table, and LIMIT 0
// keeps them from returning rows. A column added to kSchema belongs here too.
std::vector<std::string> probes() {
  return {
      "SELECT id, name FROM players LIMIT 0",
      "SELECT id, leaderboard, player, score, reported_at FROM scores LIMIT 0",
      "SELECT player, id, steps, unlocked FROM achievements LIMIT 0",
      "SELECT player, name, head FROM saved_games LIMIT 0",
      "SELECT id, player, name, parent, state, data, description, played_ms, committed_at "
      "FROM saved_game_versions LIMIT 0",
  };
}

std::int64_t now() { return static_cast<std::int64_t>(std::time(nullptr)); }

}  // namespace

EmbeddedStore::EmbeddedStore(std::string path, Log& log)
    : db_(std::move(path), "game-services store", kSchema, probes(), log) {}

// Scores store just the player id and bestScores joins the name when reading, so a new name also
// shows on scores reported earlier.
bool EmbeddedStore::savePlayer(std::string_view id, std::string_view name) {
  return db_.write("save player", [&] {
    return db_.prepare("INSERT OR REPLACE INTO players(id, name) VALUES(?1, ?2)")
        .bind(1, id)
        .bind(2, name)
        .run();
  });
}

bool EmbeddedStore::addScore(std::string_view leaderboard, std::string_view player,
                             std::int64_t score) {
  return db_.write("record a score", [&] {
    return db_
        .prepare(
            "INSERT INTO scores(leaderboard, player, score, reported_at) VALUES(?1, ?2, ?3, ?4)")
        .bind(1, leaderboard)
        .bind(2, player)
        .bind(3, score)
        .bind(4, now())
        .run();
  });
}

std::optional<std::vector<EmbeddedStore::Best>> EmbeddedStore::bestScores(
    std::string_view leaderboard) {
  // The LEFT JOIN keeps players without a players row, and COALESCE shows their id as the name.
  // Scores 50, 80 and 70 by one player give a single entry of 80.
  Statement s = db_.prepare(
      "SELECT s.player, COALESCE(p.name, s.player), MAX(s.score) AS best FROM scores s "
      "LEFT JOIN players p ON p.id = s.player WHERE s.leaderboard = ?1 "
      "GROUP BY s.player ORDER BY best DESC, s.player ASC");
  s.bind(1, leaderboard);
  std::vector<Best> out;
  while (s.step()) out.push_back({s.columnText(0), s.columnText(1), s.columnInt(2)});
  // step() returns false both at the end of the rows and on an error; done() tells them apart, so
  // a partly read list is not returned as a full one.
  if (!s.done()) {
    db_.readFailed("read the leaderboard");
    return std::nullopt;
  }
  return out;
}

std::optional<EmbeddedStore::Progress> EmbeddedStore::achievement(std::string_view player,
                                                                  std::string_view id) {
  Statement s = db_.prepare("SELECT steps, unlocked FROM achievements WHERE player=?1 AND id=?2");
  s.bind(1, player).bind(2, id);
  if (s.step()) return Progress{static_cast<int>(s.columnInt(0)), s.columnInt(1) != 0};
  if (!s.done()) {
    db_.readFailed("read an achievement");
    return std::nullopt;
  }
  return Progress{};
}

bool EmbeddedStore::setAchievement(std::string_view player, std::string_view id,
                                   Progress progress) {
  return db_.write("store an achievement", [&] {
    return db_
        .prepare(
            "INSERT OR REPLACE INTO achievements(player, id, steps, unlocked) "
            "VALUES(?1, ?2, ?3, ?4)")
        .bind(1, player)
        .bind(2, id)
        .bind(3, progress.steps)
        .bind(4, progress.unlocked ? 1 : 0)
        .run();
  });
}

std::optional<EmbeddedStore::Version> EmbeddedStore::readVersion(std::string_view player,
                                                                 std::string_view name,
                                                                 std::int64_t id) {
  // Version 0 has no row, so the empty version is made here without a query.
  if (id == 0) return Version{};
  Statement s = db_.prepare(
      "SELECT data, description, played_ms FROM saved_game_versions "
      "WHERE id=?1 AND player=?2 AND name=?3");
  s.bind(1, id).bind(2, player).bind(3, name);
  if (s.step()) return Version{id, s.columnBlob(0), s.columnText(1), s.columnInt(2)};
  // A missing row also gives nullopt, but only a failed read is logged.
  if (!s.done()) db_.readFailed("read a saved game");
  return std::nullopt;
}

std::optional<EmbeddedStore::Version> EmbeddedStore::openHead(std::string_view player,
                                                              std::string_view name) {
  std::int64_t head = -1;
  bool ok = db_.write("open a saved game", [&] {
    // For a saved game that already exists the insert is ignored and its head stays; a new one
    // starts at head 0.
    if (!db_.prepare("INSERT OR IGNORE INTO saved_games(player, name, head) VALUES(?1, ?2, 0)")
             .bind(1, player)
             .bind(2, name)
             .run())
      return false;
    Statement s = db_.prepare("SELECT head FROM saved_games WHERE player=?1 AND name=?2");
    s.bind(1, player).bind(2, name);
    if (!s.step()) return false;
    head = s.columnInt(0);
    return true;
  });
  if (!ok) return std::nullopt;
  // Reading after the write is finished still gives the version that was head then, since no
  // statement here deletes a version row or changes its data.
  return readVersion(player, name, head);
}

std::optional<EmbeddedStore::Version> EmbeddedStore::version(std::string_view player,
                                                             std::string_view name,
                                                             std::int64_t id) {
  return readVersion(player, name, id);
}

std::optional<std::optional<EmbeddedStore::Conflict>> EmbeddedStore::firstConflict(
    std::string_view player, std::string_view name) {
  // Joining on the current head means that after one conflict is resolved, the next unmerged
  // version is paired with whichever version won.
  Statement s = db_.prepare(
      "SELECT g.head, v.id FROM saved_games g JOIN saved_game_versions v "
      "ON v.player = g.player AND v.name = g.name AND v.state = 'unmerged' "
      "WHERE g.player=?1 AND g.name=?2 ORDER BY v.id LIMIT 1");
  s.bind(1, player).bind(2, name);
  if (!s.step()) {
    // The inner optional is empty here: the query worked and found no conflict.
    if (s.done()) return std::optional<Conflict>();
    db_.readFailed("look for conflicting saved games");
    return std::nullopt;
  }
  std::int64_t head = s.columnInt(0), unmerged = s.columnInt(1);
  auto original = readVersion(player, name, head);
  auto other = readVersion(player, name, unmerged);
  if (!original || !other) return std::nullopt;
  return std::optional<Conflict>(Conflict{std::move(*original), std::move(*other)});
}

std::optional<std::int64_t> EmbeddedStore::commit(std::string_view player, std::string_view name,
                                                  std::int64_t base, const Bytes& data,
                                                  std::string_view description,
                                                  std::int64_t playedMs) {
  std::int64_t id = 0;
  bool ok = db_.write("commit a saved game", [&] {
    Statement h = db_.prepare("SELECT head FROM saved_games WHERE player=?1 AND name=?2");
    h.bind(1, player).bind(2, name);
    // Without a saved-game row, so without an earlier openHead, the commit fails.
    if (!h.step()) return false;
    // Two devices open version 3. The first commits version 4 on base 3, which is still the head,
    // so the head becomes 4. The second commits version 5 on base 3, finds head 4, and version 5
    // is stored as unmerged while the head stays 4.
    bool fastForward = h.columnInt(0) == base;
    Statement insert = db_.prepare(
        "INSERT INTO saved_game_versions(player, name, parent, state, data, description, "
        "played_ms, committed_at) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8) RETURNING id");
    insert.bind(1, player)
        .bind(2, name)
        .bind(3, base)
        .bind(4, fastForward ? "merged" : "unmerged")
        .bindBlob(5, data)
        .bind(6, description)
        .bind(7, playedMs)
        .bind(8, now());
    if (!insert.step()) return false;
    // RETURNING delivers the new id as a result row, so it is read before run() moves the
    // statement on.
    id = insert.columnInt(0);
    if (!insert.run()) return false;
    if (!fastForward) return true;
    return db_.prepare("UPDATE saved_games SET head=?3 WHERE player=?1 AND name=?2")
        .bind(1, player)
        .bind(2, name)
        .bind(3, id)
        .run();
  });
  if (!ok) return std::nullopt;
  return id;
}

bool EmbeddedStore::resolve(std::string_view player, std::string_view name, std::int64_t original,
                            std::int64_t unmerged, std::int64_t keep) {
  return db_.write("resolve a saved-game conflict", [&] {
    // The choice counts only while `original` is still the head and `unmerged` is still waiting.
    // If another commit has moved the head meanwhile, nothing changes and the call still returns
    // true; firstConflict then reports the version against the new head.
    Statement check = db_.prepare(
        "SELECT 1 FROM saved_games g JOIN saved_game_versions v ON v.id = ?3 "
        "AND v.player = g.player AND v.name = g.name AND v.state = 'unmerged' "
        "WHERE g.player=?1 AND g.name=?2 AND g.head=?4");
    check.bind(1, player).bind(2, name).bind(3, unmerged).bind(4, original);
    if (!check.step()) return check.done();  // already ended elsewhere: nothing to do
    // Any `keep` other than `unmerged` leaves the head in place and discards the unmerged version.
    bool keepUnmerged = keep == unmerged;
    if (!db_.prepare("UPDATE saved_game_versions SET state=?2 WHERE id=?1")
             .bind(1, unmerged)
             .bind(2, keepUnmerged ? "merged" : "discarded")
             .run())
      return false;
    if (!keepUnmerged) return true;
    return db_.prepare("UPDATE saved_games SET head=?3 WHERE player=?1 AND name=?2")
        .bind(1, player)
        .bind(2, name)
        .bind(3, unmerged)
        .run();
  });
}

}  // namespace sky
