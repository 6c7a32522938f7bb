// SqlConnection on PostgreSQL through libpq: "?" placeholders become $1, $2, ... and every
// value travels as a parameter, never in the statement text.
#pragma once

#include <string>

#include "server/sql_connection.h"

struct pg_conn;

namespace skyserver {

class PostgresConnection final : public SqlConnection {
 public:
  // `url`: a postgresql:// connection URI. Throws StoreError when it cannot connect; the
  // message leaves out the URI, which may hold a password.
  explicit PostgresConnection(const std::string& url);
  ~PostgresConnection() override;
  PostgresConnection(const PostgresConnection&) = delete;
  PostgresConnection& operator=(const PostgresConnection&) = delete;

  std::vector<SqlRow> query(std::string_view sql, const std::vector<SqlValue>& params) override;
  void exec(std::string_view sql) override;
  std::string_view beginWrite() const override { return "BEGIN"; }
  std::string_view schemaLock() const override { return "SELECT pg_advisory_xact_lock(7477001)"; }
  std::string_view lockRow() const override { return " FOR UPDATE"; }

 private:
  void reconnectIfLost();
  pg_conn* conn_ = nullptr;
};

}  // namespace skyserver
