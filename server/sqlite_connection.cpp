/*
 * Runs SQL on one SQLite database handle, opened and configured in the constructor and closed in
 * the destructor. Parameterised statements are prepared, bound, stepped to the end and returned as
 * rows of optional text, while plain commands go straight through. Failures surface as StoreError.
 */
#include "server/sqlite_connection.h"

#include <sqlite3.h>

#include "server/store.h"

namespace skyserver {

namespace {

// sqlite3_errmsg describes the latest call on the handle, so this must come directly after the one
// that failed.
[[noreturn]] void fail(sqlite3* db, const std::string& what) {
  throw StoreError("sqlite: " + what + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

}  // namespace

SqliteConnection::SqliteConnection(const std::string& path) {
  // NOMUTEX turns off SQLite's own locking of the connection, so only one thread at a time may use
  // it.
  if (sqlite3_open_v2(path.c_str(), &db_,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK) {
    // Copied before the close, which frees the text. A failed open can still leave a handle that
    // needs closing.
    std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw StoreError("sqlite: cannot open " + path + ": " + message);
  }
  sqlite3_busy_timeout(db_, 5000);
  // WAL: readers go on while a commit is written; FULL: a commit survives a power cut.
  exec("PRAGMA journal_mode=WAL");
  exec("PRAGMA synchronous=FULL");
  exec("PRAGMA foreign_keys=ON");
}

SqliteConnection::~SqliteConnection() { sqlite3_close(db_); }

void SqliteConnection::exec(std::string_view sql) {
  char* message = nullptr;
  // A string_view need not end in a zero byte, which sqlite3_exec requires, hence the copy.
  if (sqlite3_exec(db_, std::string(sql).c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    std::string text = message ? message : "error";
    sqlite3_free(message);
    throw StoreError("sqlite: " + std::string(sql.substr(0, 40)) + ": " + text);
  }
}

std::vector<SqlRow> SqliteConnection::query(std::string_view sql,
                                            const std::vector<SqlValue>& params) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) !=
      SQLITE_OK)
    fail(db_, "prepare");
  // Finalizes the statement also when a bind or step throws.
  struct Finalize {
    sqlite3_stmt* s;
    ~Finalize() { sqlite3_finalize(s); }
  } finalize{stmt};
  for (size_t i = 0; i < params.size(); ++i) {
    const int index = static_cast<int>(i) + 1;
    int rc;
    if (const auto* n = std::get_if<std::int64_t>(&params[i]))
      rc = sqlite3_bind_int64(stmt, index, *n);
    else {
      const std::string& s = std::get<std::string>(params[i]);
      rc = sqlite3_bind_text(stmt, index, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    }
    if (rc != SQLITE_OK) fail(db_, "bind");
  }
  std::vector<SqlRow> rows;
  for (;;) {
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) fail(db_, "step");
    SqlRow row;
    const int columns = sqlite3_column_count(stmt);
    for (int c = 0; c < columns; ++c) {
      // NULL becomes an empty optional, distinct from empty text.
      if (sqlite3_column_type(stmt, c) == SQLITE_NULL) {
        row.emplace_back();
        continue;
      }
      // Converts integers to text as well, so the length must be asked for afterwards.
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
      row.emplace_back(std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, c))));
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace skyserver
