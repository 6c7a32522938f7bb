/*
 * Runs SQL on one libpq connection and returns the rows as text. exec takes plain commands and
 * query takes parameters; both first try to revive a connection known to be lost and turn a failed
 * statement into a StoreError. The connection belongs to the object, from the constructor to the
 * destructor.
 */
#include "server/postgres_connection.h"

#include <libpq-fe.h>

#include "server/store.h"

namespace skyserver {

namespace {

// Rewrites "a = ? AND b = ?" as "a = $1 AND b = $2". Quotes are not examined, so a ? may stand in
// the SQL only as a placeholder.
std::string numbered(std::string_view sql) {
  std::string out;
  int n = 0;
  for (char c : sql) {
    if (c == '?')
      out += "$" + std::to_string(++n);
    else
      out += c;
  }
  return out;
}

std::string trimmed(const char* message) {
  std::string m = message ? message : "error";
  while (!m.empty() && (m.back() == '\n' || m.back() == ' ')) m.pop_back();
  return m;
}

}  // namespace

PostgresConnection::PostgresConnection(const std::string& url) {
  conn_ = PQconnectdb(url.c_str());
  if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
    // Copied before PQfinish, which frees the text; the cleanup is done here because the
    // destructor does not run when a constructor throws.
    std::string message = trimmed(conn_ ? PQerrorMessage(conn_) : "out of memory");
    PQfinish(conn_);
    conn_ = nullptr;
    throw StoreError("postgresql: cannot connect: " + message);
  }
  // Notices (e.g. "relation already exists, skipping") are not errors.
  PQsetNoticeProcessor(
      conn_, [](void*, const char*) {}, nullptr);
}

PostgresConnection::~PostgresConnection() { PQfinish(conn_); }

// A connection lost (the database restarted) is tried again once before the statement.
void PostgresConnection::reconnectIfLost() {
  // PQstatus gives libpq's last known state without asking the server, so a drop shows only after
  // a statement has failed on it.
  if (PQstatus(conn_) == CONNECTION_BAD) PQreset(conn_);
}

void PostgresConnection::exec(std::string_view sql) {
  reconnectIfLost();
  PGresult* r = PQexec(conn_, std::string(sql).c_str());
  const ExecStatusType status = PQresultStatus(r);
  std::string message = trimmed(PQerrorMessage(conn_));
  PQclear(r);
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
    throw StoreError("postgresql: " + std::string(sql.substr(0, 40)) + ": " + message);
}

std::vector<SqlRow> PostgresConnection::query(std::string_view sql,
                                              const std::vector<SqlValue>& params) {
  reconnectIfLost();
  std::vector<std::string> texts;
  texts.reserve(params.size());
  for (const SqlValue& p : params) {
    if (const auto* n = std::get_if<std::int64_t>(&p))
      texts.push_back(std::to_string(*n));
    else
      texts.push_back(std::get<std::string>(p));
  }
  // These pointers lead into texts, which must stay unchanged until PQexecParams returns.
  std::vector<const char*> values;
  std::vector<int> lengths;
  for (const std::string& t : texts) {
    values.push_back(t.c_str());
    lengths.push_back(static_cast<int>(t.size()));
  }
  const std::string text = numbered(sql);
  PGresult* r = PQexecParams(conn_, text.c_str(), static_cast<int>(values.size()), nullptr,
                             values.data(), lengths.data(), nullptr, 0);
  // Frees the result on the throw below as well as on return.
  struct Clear {
    PGresult* r;
    ~Clear() { PQclear(r); }
  } clear{r};
  const ExecStatusType status = PQresultStatus(r);
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
    throw StoreError("postgresql: " + trimmed(PQerrorMessage(conn_)));
  std::vector<SqlRow> rows;
  const int n = PQntuples(r), columns = PQnfields(r);
  for (int i = 0; i < n; ++i) {
    SqlRow row;
    for (int c = 0; c < columns; ++c) {
      // PQgetvalue gives an empty string for NULL too, so only this test tells them apart.
      if (PQgetisnull(r, i, c))
        row.emplace_back();
      else
        row.emplace_back(
            std::string(PQgetvalue(r, i, c), static_cast<size_t>(PQgetlength(r, i, c))));
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace skyserver
