// One connection to a SQL database, used by one thread at a time. Statements are written
// with "?" placeholders and values are always bound, never spliced into the text; results
// come back as text (NULL as nullopt). A failure throws StoreError naming the statement's
// purpose, never the bound values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace skyserver {

using SqlValue = std::variant<std::int64_t, std::string>;
using SqlRow = std::vector<std::optional<std::string>>;

class SqlConnection {
 public:
  virtual ~SqlConnection() = default;
  // Runs `sql` with `params` bound in order; the rows it returns.
  virtual std::vector<SqlRow> query(std::string_view sql, const std::vector<SqlValue>& params) = 0;
  // Runs statements without parameters (schema, BEGIN, COMMIT).
  virtual void exec(std::string_view sql) = 0;
  // The statement that starts a write transaction.
  virtual std::string_view beginWrite() const = 0;
  // Appended to the SELECT that reads a row the transaction will change ("FOR UPDATE" where
  // the database locks rows; SQLite's write transaction already excludes other writers).
  virtual std::string_view lockRow() const = 0;
  // Run first in the transaction that creates the schema, so that servers starting together
  // on one database do not race each other ("" where the write transaction suffices).
  virtual std::string_view schemaLock() const = 0;
};

}  // namespace skyserver
