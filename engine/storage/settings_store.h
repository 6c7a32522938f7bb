// The persistent key-value settings store: ints and strings under text keys, one SQLite file
// (usually settingsPath(dataFolder())). The game reads its settings when a component is
// created and writes at every change; each set/delete is on disk when the call returns.
//
// A key holds one kind of value, the kind of its last write: getInt on a key holding a string
// (or getString on an int) returns the default, as does a missing key. A store that is corrupt
// or not a database is moved aside unchanged and replaced by a fresh one; one that can be
// read but not written keeps its values and this run's changes in memory (see database.h);
// the store never throws and never crashes the game. Main thread only.
#pragma once

#include <string>
#include <string_view>

#include "engine/storage/database.h"

namespace sky {

class Log;

class SettingsStore {
 public:
  // Opens or creates the store at `path`; problems go to `log` (kept by reference).
  // Database::kInMemoryPath gives a store that lives in memory for this run.
  SettingsStore(std::string path, Log& log);

  int getInt(std::string_view key, int defaultValue = 0) const;
  std::string getString(std::string_view key, std::string_view defaultValue = {}) const;
  bool hasKey(std::string_view key) const;

  // Each returns true once the change is committed to disk (or, for a store kept in memory,
  // applied); false, with an error in the log, when it could not be stored.
  bool setInt(std::string_view key, int value);
  bool setString(std::string_view key, std::string_view value);
  bool deleteKey(std::string_view key);

  // False when the store lives in memory for this run (see the log for why).
  bool persistent() const { return db_.persistent(); }
  // True when the file could be read but not written: changes last for this run only.
  bool readOnly() const { return db_.readOnly(); }
  const std::string& path() const { return db_.path(); }
  // Where an unusable store file was moved to; empty when none was.
  const std::string& movedAsidePath() const { return db_.movedAsidePath(); }

 private:
  bool put(std::string_view action, std::string_view key,
           const std::function<void(Statement&)>& bindValue);

  // Reads may find corruption and recover the file, so they change the database.
  mutable Database db_;
};

}  // namespace sky
