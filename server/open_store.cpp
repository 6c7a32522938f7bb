/*
 * Chooses the database behind a --db value by its prefix and masks passwords in such values for
 * messages.
 */
#include "server/open_store.h"

#include "server/postgres_connection.h"
#include "server/sql_store.h"
#include "server/sqlite_connection.h"

namespace skyserver {

namespace {

bool startsWith(const std::string& s, std::string_view prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

// Connections a server holds on PostgreSQL: enough for its request threads to overlap.
constexpr int kPostgresPool = 8;

}  // namespace

std::unique_ptr<Store> openStore(const std::string& db) {
  if (startsWith(db, "sqlite:")) {
    const std::string path = db.substr(7);
    if (path.empty()) throw StoreError("--db sqlite: needs a file path (sqlite:PATH)");
    // The path is captured by value, so the connection factory does not depend on this function's
    // locals.
    return std::make_unique<SqlStore>(
        "sqlite", [path] { return std::make_unique<SqliteConnection>(path); }, 1);
  }
  if (startsWith(db, "postgresql://") || startsWith(db, "postgres://"))
    return std::make_unique<SqlStore>(
        "postgresql", [db] { return std::make_unique<PostgresConnection>(db); }, kPostgresPool);
  throw StoreError("--db: expected sqlite:PATH or postgresql://..., got \"" + describeDb(db) +
                   "\"");
}

std::string describeDb(const std::string& db) {
  const auto scheme = db.find("://");
  if (scheme == std::string::npos) return db;
  const auto at = db.find('@', scheme);
  if (at == std::string::npos) return db;
  const auto colon = db.find(':', scheme + 3);
  if (colon == std::string::npos || colon > at) return db;
  return db.substr(0, colon) + ":***" + db.substr(at);
}

}  // namespace skyserver
