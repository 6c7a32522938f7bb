// One SQLite file owned by one engine store (the settings store, the embedded game-services
// store), opened so that it never fails and every write is durable when it returns.
//
// Opening: the folder is created if needed; the file is checked (PRAGMA quick_check) and its
// tables are created or probed. A healthy file that cannot be written (permissions, a
// read-only mount) is opened read-only: its values are copied into memory, the log warns
// that changes will not be saved (once more at the first change) and nothing on disk is
// touched. A leftover journal that SQLite rolls back or deletes is logged. A file that
// fails the integrity check, is not a database or does not hold the expected tables is
// moved aside unchanged, byte for byte, under a name no file has
// ("<file>.corrupt-<UTC date-time>-<n>", together with any "-journal"/"-wal"/"-shm" side
// file), the log gets an error naming the file and the cause, and the store starts empty in
// a fresh file. When even that fails (unwritable folder, file locked by another process) the
// store lives in memory for this run and the file on disk is left untouched.
//
// Durability: journal_mode=DELETE with synchronous=FULL, one transaction per write. These
// stores are written a few times a minute at most, so the extra fsyncs of a rollback journal
// cost nothing that matters, and in return the store is a single self-contained file at rest
// (no -wal/-shm companions that must travel with it when it is copied or moved aside, and no
// shared-memory index, which some filesystems do not support). WAL with synchronous=FULL
// would be just as durable; it would only pay off for frequent writes.
//
// Everything runs on the main thread; statements are prepared per call (cheap at this rate)
// so that a store recovered mid-run needs no statement cache to be rebuilt.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace sky {

class Log;

// A prepared statement with bound parameters. All outside input goes through bind().
class Statement {
 public:
  Statement(sqlite3* db, std::string_view sql);
  ~Statement();
  Statement(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  Statement& operator=(Statement&&) = delete;

  bool ok() const { return stmt_ != nullptr; }
  // Parameters are numbered from 1, as in the SQL text (?1, ?2, ...).
  Statement& bind(int index, std::int64_t value);
  Statement& bind(int index, std::string_view text);
  Statement& bindBlob(int index, std::span<const std::uint8_t> bytes);

  // Steps once: true when a row is ready to read. done() tells a finished statement from
  // an error once step() has returned false.
  bool step();
  bool done() const;
  // Steps until done; true when the statement finished without error.
  bool run();

  // Columns are numbered from 0. columnIsInteger/columnIsText tell the stored type
  // (the stores keep values in untyped columns and read them back only as they were written).
  bool columnIsInteger(int index) const;
  bool columnIsText(int index) const;
  std::int64_t columnInt(int index) const;
  std::string columnText(int index) const;
  std::vector<std::uint8_t> columnBlob(int index) const;

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_ = 0;
};

class Database {
 public:
  // A path that asks for a store kept in memory from the start (tests, fuzzing, a run
  // without a data folder); nothing is logged for it.
  static constexpr const char* kInMemoryPath = ":memory:";

  // `what` names the store in log messages ("settings store"). `schema` creates the tables
  // (CREATE TABLE IF NOT EXISTS ...); each `probes` statement (a SELECT of every column the
  // store uses) must prepare, otherwise the file is taken to hold something else.
  Database(std::string path, std::string what, std::string schema, std::vector<std::string> probes,
           Log& log);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Runs `body` in one transaction and returns true once it is committed and on disk.
  // `body` returns false when a statement failed. On failure the transaction is rolled
  // back and the log gets an error naming the file, `action` and the cause; if the cause is
  // corruption the file is moved aside (as at open) and `body` runs once more on the fresh
  // file.
  bool write(std::string_view action, const std::function<bool()>& body);

  // For reads: prepare, bind and step a statement from here, then call readFailed(action)
  // when it did not finish; it logs and, for corruption, recovers as write() does.
  Statement prepare(std::string_view sql) const;
  void readFailed(std::string_view action);

  // False when the store lives in memory for this run (nothing reaches the disk).
  bool persistent() const { return persistent_; }
  // True when the store holds the values of a file it may not change (see above).
  bool readOnly() const { return readOnly_; }
  const std::string& path() const { return path_; }
  // Where the last unusable file was moved to; empty when none was.
  const std::string& movedAsidePath() const { return movedAside_; }

 private:
  void open();
  bool openFile(const std::string& file, std::string* cause, bool* contentBad);
  bool openReadOnly(const std::string& file, std::string* cause, bool* contentBad);
  void openInMemory();
  void close();
  void recover(const std::string& cause);
  std::string lastError() const;
  bool lastErrorIsCorruption() const;

  std::string path_;
  std::string what_;
  std::string schema_;
  std::vector<std::string> probes_;
  Log& log_;
  sqlite3* db_ = nullptr;
  bool persistent_ = false;
  bool readOnly_ = false;
  bool toldReadOnly_ = false;
  std::string movedAside_;
};

// Renames `path` to "<path>.corrupt-<UTC yyyymmdd-hhmmss>-<n>" with the first n that names
// no file, without ever replacing one; its side files ("-journal", "-wal", "-shm") follow
// under the same name. Returns the new name, or empty with `error` set.
std::string moveAside(const std::string& path, std::string* error);

}  // namespace sky
