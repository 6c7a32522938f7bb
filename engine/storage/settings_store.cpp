#include "engine/storage/settings_store.h"

#include <limits>

namespace sky {

namespace {
// `value` has no declared type, so SQLite keeps each value exactly as it was bound
// (an int stays INTEGER, "123" stays TEXT) and the reader can tell the kinds apart.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;";
constexpr const char* kProbe = "SELECT key, value FROM settings LIMIT 0";
constexpr const char* kSelect = "SELECT value FROM settings WHERE key = ?1";
}  // namespace

SettingsStore::SettingsStore(std::string path, Log& log)
    : db_(std::move(path), "settings store", kSchema, {kProbe}, log) {}

int SettingsStore::getInt(std::string_view key, int defaultValue) const {
  Statement s = db_.prepare(kSelect);
  s.bind(1, key);
  if (!s.step()) {
    if (!s.done()) db_.readFailed("read \"" + std::string(key) + "\"");
    return defaultValue;
  }
  if (!s.columnIsInteger(0)) return defaultValue;
  std::int64_t v = s.columnInt(0);
  // Only this store writes the file, and it writes 32-bit ints; anything wider was put
  // there by hand and is treated like a value of the wrong kind.
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
    return defaultValue;
  return static_cast<int>(v);
}

std::string SettingsStore::getString(std::string_view key, std::string_view defaultValue) const {
  Statement s = db_.prepare(kSelect);
  s.bind(1, key);
  if (!s.step()) {
    if (!s.done()) db_.readFailed("read \"" + std::string(key) + "\"");
    return std::string(defaultValue);
  }
  if (!s.columnIsText(0)) return std::string(defaultValue);
  return s.columnText(0);
}

bool SettingsStore::hasKey(std::string_view key) const {
  Statement s = db_.prepare("SELECT 1 FROM settings WHERE key = ?1");
  s.bind(1, key);
  if (s.step()) return true;
  if (!s.done()) db_.readFailed("read \"" + std::string(key) + "\"");
  return false;
}

bool SettingsStore::put(std::string_view action, std::string_view key,
                        const std::function<void(Statement&)>& bindValue) {
  return db_.write(std::string(action) + " \"" + std::string(key) + "\"", [&] {
    Statement s = db_.prepare("INSERT OR REPLACE INTO settings(key, value) VALUES(?1, ?2)");
    s.bind(1, key);
    bindValue(s);
    return s.run();
  });
}

// A value already stored as it is asked for is not written again: a write is a transaction
// and a sync to disk, and a level sets its settings every time it starts.
bool SettingsStore::setInt(std::string_view key, int value) {
  {
    Statement s = db_.prepare(kSelect);
    s.bind(1, key);
    if (s.step() && s.columnIsInteger(0) && s.columnInt(0) == value) return true;
  }
  return put("store", key, [&](Statement& s) { s.bind(2, static_cast<std::int64_t>(value)); });
}

bool SettingsStore::setString(std::string_view key, std::string_view value) {
  {
    Statement s = db_.prepare(kSelect);
    s.bind(1, key);
    if (s.step() && s.columnIsText(0) && s.columnText(0) == value) return true;
  }
  return put("store", key, [&](Statement& s) { s.bind(2, value); });
}

bool SettingsStore::deleteKey(std::string_view key) {
  return db_.write("delete \"" + std::string(key) + "\"", [&] {
    Statement s = db_.prepare("DELETE FROM settings WHERE key = ?1");
    s.bind(1, key);
    return s.run();
  });
}

}  // namespace sky
