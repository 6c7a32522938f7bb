// SqlConnection on SQLite: one file in WAL mode with full sync, so a transaction is on disk
// when COMMIT returns and readers do not wait for the writer.
#pragma once

#include <string>

#include "server/sql_connection.h"

struct sqlite3;

namespace skyserver {

class SqliteConnection final : public SqlConnection {
 public:
  // Opens or creates `path`; throws StoreError when it cannot.
  explicit SqliteConnection(const std::string& path);
  ~SqliteConnection() override;
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  std::vector<SqlRow> query(std::string_view sql, const std::vector<SqlValue>& params) override;
  void exec(std::string_view sql) override;
  std::string_view beginWrite() const override { return "BEGIN IMMEDIATE"; }
  std::string_view schemaLock() const override { return ""; }
  std::string_view lockRow() const override { return ""; }

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace skyserver
