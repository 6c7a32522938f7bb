#include "engine/storage/database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "engine/core/log.h"

namespace sky {

namespace fs = std::filesystem;

// ---- Statement --------------------------------------------------------------------------

Statement::Statement(sqlite3* db, std::string_view sql) {
  if (!db) {
    rc_ = SQLITE_MISUSE;
    return;
  }
  rc_ = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr);
  if (rc_ != SQLITE_OK) {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
  }
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement::Statement(Statement&& other) noexcept : stmt_(other.stmt_), rc_(other.rc_) {
  other.stmt_ = nullptr;
}

Statement& Statement::bind(int index, std::int64_t value) {
  if (stmt_ && rc_ == SQLITE_OK) rc_ = sqlite3_bind_int64(stmt_, index, value);
  return *this;
}

Statement& Statement::bind(int index, std::string_view text) {
  // An empty view may carry a null pointer, which SQLite would bind as NULL.
  const char* data = text.empty() ? "" : text.data();
  if (stmt_ && rc_ == SQLITE_OK)
    rc_ = sqlite3_bind_text(stmt_, index, data, static_cast<int>(text.size()), SQLITE_TRANSIENT);
  return *this;
}

Statement& Statement::bindBlob(int index, std::span<const std::uint8_t> bytes) {
  if (!stmt_ || rc_ != SQLITE_OK) return *this;
  if (bytes.empty())
    rc_ = sqlite3_bind_zeroblob(stmt_, index, 0);
  else
    rc_ = sqlite3_bind_blob(stmt_, index, bytes.data(), static_cast<int>(bytes.size()),
                            SQLITE_TRANSIENT);
  return *this;
}

bool Statement::step() {
  // A failed bind leaves rc_ set: the statement must not run with a missing parameter.
  if (!stmt_ || (rc_ != SQLITE_OK && rc_ != SQLITE_ROW)) return false;
  rc_ = sqlite3_step(stmt_);
  return rc_ == SQLITE_ROW;
}

bool Statement::done() const { return rc_ == SQLITE_DONE; }

bool Statement::run() {
  while (step()) {
  }
  return done();
}

bool Statement::columnIsInteger(int index) const {
  return stmt_ && sqlite3_column_type(stmt_, index) == SQLITE_INTEGER;
}

bool Statement::columnIsText(int index) const {
  return stmt_ && sqlite3_column_type(stmt_, index) == SQLITE_TEXT;
}

std::int64_t Statement::columnInt(int index) const {
  return stmt_ ? sqlite3_column_int64(stmt_, index) : 0;
}

std::string Statement::columnText(int index) const {
  if (!stmt_) return {};
  const unsigned char* text = sqlite3_column_text(stmt_, index);
  int size = sqlite3_column_bytes(stmt_, index);
  return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size))
              : std::string();
}

std::vector<std::uint8_t> Statement::columnBlob(int index) const {
  if (!stmt_) return {};
  const void* data = sqlite3_column_blob(stmt_, index);
  int size = sqlite3_column_bytes(stmt_, index);
  if (!data || size <= 0) return {};
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  return std::vector<std::uint8_t>(bytes, bytes + size);
}

// ---- moving a bad file aside -------------------------------------------------------------

namespace {

// Renames without ever replacing an existing file; errno is EEXIST when `to` exists.
bool renameNoReplace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
  // Filesystems without RENAME_NOREPLACE: a hard link never replaces either.
  if (link(from.c_str(), to.c_str()) == 0) return unlink(from.c_str()) == 0;
  if (errno == EEXIST) return false;
  // No hard links either (some FUSE filesystems): check, then rename.
  if (access(to.c_str(), F_OK) == 0) {
    errno = EEXIST;
    return false;
  }
  return std::rename(from.c_str(), to.c_str()) == 0;
}

constexpr const char* kSideFiles[] = {"-journal", "-wal", "-shm"};

}  // namespace

std::string moveAside(const std::string& path, std::string* error) {
  char stamp[32];
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  for (int n = 1; n <= 10000; ++n) {
    std::string target = path + ".corrupt-" + stamp + "-" + std::to_string(n);
    std::error_code ec;
    bool sideTaken = false;
    for (const char* side : kSideFiles) sideTaken = sideTaken || fs::exists(target + side, ec);
    if (sideTaken) continue;
    if (!renameNoReplace(path, target)) {
      if (errno == EEXIST) continue;
      if (error) *error = std::strerror(errno);
      return {};
    }
    for (const char* side : kSideFiles) {
      std::string from = path + side;
      if (!fs::exists(from, ec)) continue;
      if (!renameNoReplace(from, target + side) && error)
        *error = "could not move " + from + ": " + std::strerror(errno);
    }
    return target;
  }
  if (error) *error = "no free name to move it to";
  return {};
}

// ---- Database ----------------------------------------------------------------------------

Database::Database(std::string path, std::string what, std::string schema,
                   std::vector<std::string> probes, Log& log)
    : path_(std::move(path)),
      what_(std::move(what)),
      schema_(std::move(schema)),
      probes_(std::move(probes)),
      log_(log) {
  open();
}

Database::~Database() { close(); }

void Database::close() {
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
  persistent_ = false;
}

std::string Database::lastError() const { return db_ ? sqlite3_errmsg(db_) : "no database"; }

bool Database::lastErrorIsCorruption() const {
  int rc = db_ ? sqlite3_errcode(db_) : SQLITE_OK;
  return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

namespace {

// Whether a failure with this result code says the file's content is unusable (move it
// aside) rather than that the machine is in trouble for now (busy, out of space: leave the
// file alone).
// A file that cannot be opened or written (permissions, a read-only mount) is not bad: it
// may hold everything the player saved.
bool contentIsBad(int rc) {
  switch (rc) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_ERROR:  // the tables are not the ones this store expects
      return true;
    default:
      return false;
  }
}

// The first bytes of a rollback journal that holds a transaction to undo.
bool hasJournalHeader(const std::string& file) {
  static constexpr unsigned char kMagic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
  unsigned char head[8] = {};
  std::FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) return false;
  size_t got = std::fread(head, 1, sizeof head, f);
  std::fclose(f);
  return got == sizeof head && std::memcmp(head, kMagic, sizeof head) == 0;
}

// Whether this process may change the file: both the file and its folder (the journal is
// made beside it) must be writable.
bool writable(const std::string& file) {
  fs::path parent = fs::path(file).parent_path();
  if (parent.empty()) parent = ".";
  // AT_EACCESS: as the process acts (its effective ids), as SQLite's own opens will.
  return faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) == 0 &&
         faccessat(AT_FDCWD, parent.c_str(), W_OK, AT_EACCESS) == 0;
}

bool hasSqliteHeader(const std::string& file) {
  static constexpr char kMagic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                      'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
  char head[16] = {};
  std::FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) return true;  // unreadable: let SQLite report why
  size_t got = std::fread(head, 1, sizeof head, f);
  std::fclose(f);
  return got == sizeof head && std::memcmp(head, kMagic, sizeof head) == 0;
}

}  // namespace

bool Database::openFile(const std::string& file, std::string* cause, bool* contentBad) {
  *contentBad = false;
  std::error_code ec;
  fs::path parent = fs::path(file).parent_path();
  if (!parent.empty() && !fs::is_directory(parent, ec)) {
    fs::create_directories(parent, ec);
    if (ec) {
      *cause = "cannot create folder \"" + parent.string() + "\": " + ec.message();
      return false;
    }
  }
  bool existed = fs::exists(file, ec);
  if (existed && !fs::is_regular_file(file, ec)) {
    *cause = "not a regular file";
    *contentBad = true;
    return false;
  }
  // A file without the SQLite header is refused before SQLite sees it: SQLite would discard
  // side files it finds beside it, and they are to be kept with it.
  if (existed && fs::file_size(file, ec) > 0 && !hasSqliteHeader(file)) {
    *cause = "file is not a database";
    *contentBad = true;
    return false;
  }
  if (existed && !writable(file)) return openReadOnly(file, cause, contentBad);
  // SQLite rolls a leftover journal back, or deletes one that holds nothing valid, on the
  // first read: either way the log says so, for it changes what the file holds.
  const std::string journal = file + "-journal";
  const bool journalBefore = existed && fs::exists(journal, ec);
  const bool journalValid = journalBefore && hasJournalHeader(journal);
  int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  auto fail = [&](int code, std::string text) {
    *cause = std::move(text);
    *contentBad = existed && contentIsBad(code);
    return false;
  };
  if (rc != SQLITE_OK) return fail(rc, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
  sqlite3_busy_timeout(db_, 2000);
  if (sqlite3_db_readonly(db_, "main") == 1) {
    close();
    return openReadOnly(file, cause, contentBad);
  }

  // The header is read here: a file that is not a database fails on the first pragma.
  for (const char* pragma : {"PRAGMA journal_mode=DELETE", "PRAGMA synchronous=FULL"}) {
    if (sqlite3_exec(db_, pragma, nullptr, nullptr, nullptr) != SQLITE_OK)
      return fail(sqlite3_errcode(db_), sqlite3_errmsg(db_));
  }
  {
    Statement check(db_, "PRAGMA quick_check");
    if (!check.step()) return fail(sqlite3_errcode(db_), sqlite3_errmsg(db_));
    std::string verdict = check.columnText(0);
    if (verdict != "ok") return fail(SQLITE_CORRUPT, "integrity check failed: " + verdict);
  }
  if (journalBefore && !fs::exists(journal, ec))
    log_.warning(what_ + " \"" + file + "\": " +
                 (journalValid ? "an interrupted write was rolled back from its journal"
                               : "a leftover journal that held no valid transaction was deleted"));
  if (sqlite3_exec(db_, schema_.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
    return fail(sqlite3_errcode(db_), sqlite3_errmsg(db_));
  for (const std::string& probe : probes_) {
    Statement s(db_, probe);
    if (!s.ok())
      return fail(SQLITE_ERROR, std::string("unexpected tables: ") + sqlite3_errmsg(db_));
  }
  return true;
}

bool Database::openReadOnly(const std::string& file, std::string* cause, bool* contentBad) {
  *contentBad = false;
  close();
  auto fail = [&](int code, std::string text) {
    *cause = std::move(text);
    *contentBad = contentIsBad(code);
    close();
    return false;
  };
  sqlite3* disk = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &disk, SQLITE_OPEN_READONLY, nullptr);
  db_ = disk;
  if (rc != SQLITE_OK)
    return fail(SQLITE_CANTOPEN, disk ? sqlite3_errmsg(disk) : sqlite3_errstr(rc));
  {
    Statement check(db_, "PRAGMA quick_check");
    if (!check.step()) return fail(sqlite3_errcode(db_), sqlite3_errmsg(db_));
    std::string verdict = check.columnText(0);
    if (verdict != "ok") return fail(SQLITE_CORRUPT, "integrity check failed: " + verdict);
  }
  // The values are copied into memory: the game plays with them, and changes live there.
  sqlite3* memory = nullptr;
  if (sqlite3_open(":memory:", &memory) != SQLITE_OK) {
    sqlite3_close_v2(memory);
    return fail(SQLITE_NOMEM, "cannot copy it into memory");
  }
  sqlite3_backup* copy = sqlite3_backup_init(memory, "main", db_, "main");
  rc = copy ? sqlite3_backup_step(copy, -1) : sqlite3_errcode(memory);
  sqlite3_backup_finish(copy);
  close();
  db_ = memory;
  if (rc != SQLITE_DONE) return fail(rc, "cannot copy it into memory: " + lastError());
  if (sqlite3_exec(db_, schema_.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
    return fail(SQLITE_NOMEM, lastError());
  for (const std::string& probe : probes_) {
    Statement s(db_, probe);
    // Not ours, but it cannot be moved aside or replaced either: leave it be.
    if (!s.ok()) return fail(SQLITE_READONLY, std::string("unexpected tables: ") + lastError());
  }
  readOnly_ = true;
  return true;
}

void Database::openInMemory() {
  close();
  if (sqlite3_open(":memory:", &db_) != SQLITE_OK ||
      sqlite3_exec(db_, schema_.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
    log_.error(what_ + ": cannot even keep it in memory (" + lastError() +
               "); every value reads as its default");
    close();
  }
  persistent_ = false;
}

void Database::open() {
  if (path_ == kInMemoryPath) return openInMemory();
  std::string cause;
  bool bad = false;
  if (openFile(path_, &cause, &bad)) {
    persistent_ = !readOnly_;
    if (readOnly_)
      log_.warning(what_ + " \"" + path_ +
                   "\" is read-only: its values are used, but changes are kept for this run only "
                   "and will not be saved");
    return;
  }
  close();
  std::string where = what_ + " \"" + path_ + "\"";
  if (!bad) {
    log_.error(where + " could not be opened (" + cause +
               "); the file is left untouched and the store is kept in memory for this run, "
               "so changes will not be saved");
    openInMemory();
    return;
  }
  recover(cause);
}

void Database::recover(const std::string& cause) {
  close();
  std::string where = what_ + " \"" + path_ + "\"";
  std::string moveError;
  std::string aside = moveAside(path_, &moveError);
  if (aside.empty()) {
    log_.error(where + " is unusable (" + cause + ") and could not be moved aside (" + moveError +
               "); it is left untouched and the store is kept in memory for this run");
    openInMemory();
    return;
  }
  movedAside_ = aside;
  std::string moved =
      where + " is unusable (" + cause + "); it was moved aside unchanged to \"" + aside + "\"";
  if (!moveError.empty()) log_.warning(where + ": " + moveError);
  std::string freshCause;
  bool freshBad = false;
  if (openFile(path_, &freshCause, &freshBad)) {
    persistent_ = true;
    log_.error(moved + " and a fresh store with default values was started");
    return;
  }
  log_.error(moved + ", but a fresh file could not be created (" + freshCause +
             "); the store is kept in memory for this run");
  openInMemory();
}

bool Database::write(std::string_view action, const std::function<bool()>& body) {
  if (readOnly_ && !toldReadOnly_) {
    toldReadOnly_ = true;
    log_.warning(what_ + " \"" + path_ + "\": the file is read-only, so this change (" +
                 std::string(action) + ") and later ones will not be saved");
  }
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!db_) return false;
    bool ok = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    ok = ok && body();
    ok = ok && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (ok) return true;
    std::string cause = lastError();
    bool corrupt = lastErrorIsCorruption();
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    log_.error(what_ + " \"" + path_ + "\": could not " + std::string(action) + " (" + cause + ")");
    if (!corrupt || !persistent_ || attempt > 0) return false;
    recover(cause);
  }
  return false;
}

Statement Database::prepare(std::string_view sql) const { return Statement(db_, sql); }

void Database::readFailed(std::string_view action) {
  std::string cause = lastError();
  log_.error(what_ + " \"" + path_ + "\": could not " + std::string(action) + " (" + cause + ")");
  if (lastErrorIsCorruption() && persistent_) recover(cause);
}

}  // namespace sky
