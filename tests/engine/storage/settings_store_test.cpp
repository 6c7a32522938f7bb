/*
 * Exercises SettingsStore, with real files in temporary folders apart from one in-memory case, and
 * looks at the values read back, the bytes on disk and the log. Several tests write through one
 * store, then open a second on the same path to see what reached the file. Others first prepare a
 * damaged, foreign, locked or unreachable file and check whether the store moves it aside, reads
 * it without saving, or falls back to memory. Block scopes and temporaries matter here, since they
 * close one store before a later step touches its file.
 */
#include "engine/storage/settings_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/log.h"
#include "engine/storage/data_folder.h"
#include "tests/support/as_ordinary_user.h"
#include "tests/support/temp_folder.h"

namespace sky {
namespace {

using sky::testing::readBytes;
using sky::testing::TempFolder;
using sky::testing::writeBytes;
namespace fs = std::filesystem;

bool logHasError(const Log& log) {
  for (const LogMessage& m : log.messages())
    if (m.level == LogLevel::Error) return true;
  return false;
}

TEST(SettingsStore, WritesSurviveReopeningTheFile) {
  TempFolder dir;
  std::string path = settingsPath(dir.path() + "/new/nested");  // folder does not exist yet
  Log log;
  {
    // The block closes this store before the second one opens, so the checks below read from the
    // file and not from state held by the first object.
    SettingsStore store(path, log);
    ASSERT_TRUE(store.persistent());
    EXPECT_TRUE(store.setInt("Control Setting", 3));
    EXPECT_TRUE(store.setString("SaveGame", "520|1"));
    EXPECT_TRUE(store.setString("Numeric text", "123"));
    EXPECT_TRUE(store.setInt("Gone", 7));
    EXPECT_TRUE(store.deleteKey("Gone"));
    EXPECT_TRUE(store.setInt("Control Setting", -2));  // the last write wins
  }
  SettingsStore reopened(path, log);
  EXPECT_EQ(reopened.getInt("Control Setting", 0), -2);
  EXPECT_EQ(reopened.getString("SaveGame"), "520|1");
  // A string that looks like a number stays a string.
  EXPECT_EQ(reopened.getString("Numeric text"), "123");
  // The kind is checked, not the text: "123" would parse as a number, yet the caller's default of
  // 99 comes back.
  EXPECT_EQ(reopened.getInt("Numeric text", 99), 99);
  EXPECT_FALSE(reopened.hasKey("Gone"));
  EXPECT_FALSE(logHasError(log));
}

// Setting what is already stored leaves the file alone (SQLite counts every committed
// change in the file's header), while a change of value or of kind is written.
TEST(SettingsStore, AValueAlreadyStoredIsNotWrittenAgain) {
  TempFolder dir;
  const std::string path = settingsPath(dir.path());
  Log log;
  SettingsStore store(path, log);
  ASSERT_TRUE(store.setInt("Control Setting", 3));
  ASSERT_TRUE(store.setString("SaveGame", "520|1"));
  const std::string before = readBytes(path);
  EXPECT_TRUE(store.setInt("Control Setting", 3));
  EXPECT_TRUE(store.setString("SaveGame", "520|1"));
  EXPECT_EQ(readBytes(path), before);
  // Were only the text compared, "3" would look equal to the stored integer 3 and this write would
  // be skipped.
  EXPECT_TRUE(store.setString("Control Setting", "3"));  // same digits, another kind
  EXPECT_NE(readBytes(path), before);
  EXPECT_EQ(store.getString("Control Setting"), "3");
  EXPECT_EQ(store.getInt("Control Setting", 0), 0);
  EXPECT_FALSE(logHasError(log));
}

TEST(SettingsStore, MissingKeysAndValuesOfTheOtherKindReadAsTheDefault) {
  TempFolder dir;
  Log log;
  SettingsStore store(settingsPath(dir.path()), log);
  store.setInt("An int", 5);
  store.setString("A string", "five");
  store.setString("Empty", "");

  EXPECT_EQ(store.getInt("Absent", 42), 42);
  EXPECT_EQ(store.getString("Absent", "fallback"), "fallback");
  EXPECT_EQ(store.getString("An int", "fallback"), "fallback");
  EXPECT_EQ(store.getInt("A string", 42), 42);
  // An empty string is a stored value, not a missing one.
  EXPECT_TRUE(store.hasKey("Empty"));
  EXPECT_EQ(store.getString("Empty", "fallback"), "");
  EXPECT_FALSE(store.hasKey("Absent"));
}

TEST(SettingsStore, KeysAndValuesAreDataNotSql) {
  TempFolder dir;
  Log log;
  SettingsStore store(settingsPath(dir.path()), log);
  // Spliced into a statement, the quote and bracket would end the literal and the rest would run
  // as SQL. Reading "Other" back afterwards shows that the table and its rows are still there.
  const std::string key = "x'); DROP TABLE settings; --";
  EXPECT_TRUE(store.setString(key, "'\"; DELETE FROM settings"));
  store.setInt("Other", 1);
  EXPECT_EQ(store.getString(key), "'\"; DELETE FROM settings");
  EXPECT_EQ(store.getInt("Other"), 1);
}

// Ways a settings file can be unusable; each must be moved aside byte for byte.
struct BadFile {
  const char* what;
  std::function<void(const std::string& path)> make;
  const char* cause;  // a fragment of the cause the log must name
};

void makeRealStoreThenDamageIt(const std::string& path) {
  {
    Log scratch;
    SettingsStore store(path, scratch);
    // The values alone come to 400 x 40 = 16,000 bytes, which makes the file long enough for the
    // 8,192-byte damage below.
    for (int i = 0; i < 400; ++i) store.setString("key " + std::to_string(i), std::string(40, 'v'));
  }
  std::string bytes = readBytes(path);
  ASSERT_GT(bytes.size(), 8192u);
  // SQLite's file header takes the first 100 bytes. Leaving it whole means the file still passes
  // for a database, so the damage shows up in the pages and gives a different cause from plain
  // text.
  for (size_t i = 100; i < 8192; ++i) bytes[i] = static_cast<char>(0xA5);  // past the header
  writeBytes(path, bytes);
}

// Builds a healthy SQLite file whose table is also called "settings" but has other columns.
// Opening it raises no SQLite error, so the store has to look at the tables themselves to refuse
// it.
void makeAnotherProgramsDatabase(const std::string& path) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "CREATE TABLE settings(name TEXT, number INTEGER);"
                         "INSERT INTO settings VALUES('volume', 3);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
}

// The first two causes are fragments of SQLite's own error texts, for a file that is no database
// and for a corrupt one. The other two come from files that SQLite itself would not describe that
// way.
const BadFile kBadFiles[] = {
    {"text that is not a database",
     [](const std::string& p) { writeBytes(p, std::string(3000, 'x') + "not sqlite"); },
     "file is not a database"},
    {"a store with damaged pages", makeRealStoreThenDamageIt, "malformed"},
    {"another program's tables", makeAnotherProgramsDatabase, "unexpected tables"},
    {"a folder where the file should be",
     [](const std::string& p) { fs::create_directories(p + "/inside"); }, "not a regular file"},
};

TEST(SettingsStore, UnusableFileIsMovedAsideUnchangedAndDefaultsFollow) {
  for (const BadFile& bad : kBadFiles) {
    SCOPED_TRACE(bad.what);
    TempFolder dir;
    std::string path = settingsPath(dir.path());
    bad.make(path);
    // This is noted before the store opens, because afterwards the path holds the fresh file and
    // no longer tells what was there.
    bool isFolder = fs::is_directory(path);
    std::string original = isFolder ? "" : readBytes(path);

    Log log;
    SettingsStore store(path, log);
    ASSERT_TRUE(store.persistent());
    ASSERT_FALSE(store.movedAsidePath().empty());
    if (isFolder)
      EXPECT_TRUE(fs::is_directory(store.movedAsidePath() + "/inside"));
    else
      EXPECT_EQ(readBytes(store.movedAsidePath()), original);
    EXPECT_TRUE(log.contains(path)) << "log names the file";
    EXPECT_TRUE(log.contains(bad.cause)) << "log names the cause";
    EXPECT_TRUE(log.contains(store.movedAsidePath())) << "log says where the file went";

    // The default of -1 shows that nothing from the bad file leaked into the new one.
    EXPECT_EQ(store.getInt("Quality Index", -1), -1);
    EXPECT_TRUE(store.setInt("Quality Index", 2));
    // The first store is still open here, so the value must already be committed when setInt
    // returns; nothing may wait for the destructor.
    SettingsStore reopened(path, log);
    EXPECT_EQ(reopened.getInt("Quality Index", -1), 2) << "the fresh file is a working store";
  }
}

TEST(SettingsStore, JournalOfAnUnusableFileTravelsWithIt) {
  TempFolder dir;
  std::string path = settingsPath(dir.path());
  writeBytes(path, std::string(2000, 'z'));
  // SQLite finds a rollback journal by name, the database path plus "-journal". Left behind, this
  // one would be paired with the fresh file created at the same path.
  writeBytes(path + "-journal", "stale journal bytes");
  Log log;
  SettingsStore store(path, log);
  ASSERT_FALSE(store.movedAsidePath().empty());
  EXPECT_EQ(readBytes(store.movedAsidePath() + "-journal"), "stale journal bytes");
}

TEST(SettingsStore, SecondCorruptFileNeverReplacesTheFirstMovedAside) {
  TempFolder dir;
  std::string path = settingsPath(dir.path());
  Log log;
  writeBytes(path, std::string(2000, '1'));
  // The temporary store is destroyed at the end of this statement, after its path has been copied
  // out, so the file is closed before the next line overwrites it.
  std::string first = SettingsStore(path, log).movedAsidePath();
  writeBytes(path, std::string(2000, '2'));  // within the same second: same time stamp
  std::string second = SettingsStore(path, log).movedAsidePath();

  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  EXPECT_NE(first, second);
  EXPECT_EQ(readBytes(first), std::string(2000, '1'));
  EXPECT_EQ(readBytes(second), std::string(2000, '2'));
}

TEST(SettingsStore, FileDamagedWhileOpenIsMovedAsideAndTheWriteStillLands) {
  TempFolder dir;
  std::string path = settingsPath(dir.path());
  Log log;
  SettingsStore store(path, log);
  store.setInt("Inverted Control", 1);
  writeBytes(path, std::string(4096, 'q'));  // something outside the game overwrote it

  // The damage is only met during this call. It must move the file aside, start a fresh one and
  // repeat the write there, and still return true; the earlier "Inverted Control" value is not
  // expected to survive.
  EXPECT_TRUE(store.setInt("Control Setting", 2));
  EXPECT_FALSE(store.movedAsidePath().empty());
  EXPECT_EQ(readBytes(store.movedAsidePath()), std::string(4096, 'q'));
  SettingsStore reopened(path, log);
  EXPECT_EQ(reopened.getInt("Control Setting", 0), 2);
}

TEST(SettingsStore, AnInMemoryStoreAsksForNoFileAndLogsNothing) {
  Log log;
  SettingsStore store(Database::kInMemoryPath, log);
  EXPECT_FALSE(store.persistent());
  EXPECT_TRUE(store.setInt("IsFirstTime", 1));
  EXPECT_EQ(store.getInt("IsFirstTime", 0), 1);
  // Memory was asked for here, so silence is right; a store that falls back to memory because its
  // folder cannot be used must log it.
  EXPECT_TRUE(log.messages().empty());
}

TEST(SettingsStore, UnwritableFolderKeepsTheStoreInMemoryAndSaysSo) {
  TempFolder dir;
  // A regular file stands where the folder should be, so the path becomes blocker/settings.db and
  // cannot be created. Unlike permission bits, this stops root as well.
  writeBytes(dir.file("blocker"), "a file, not a folder");
  std::string path = settingsPath(dir.file("blocker"));
  Log log;
  SettingsStore store(path, log);
  EXPECT_FALSE(store.persistent());
  EXPECT_TRUE(store.movedAsidePath().empty());
  EXPECT_TRUE(log.contains(path));
  EXPECT_TRUE(log.contains("kept in memory"));
  EXPECT_EQ(readBytes(dir.file("blocker")), "a file, not a folder");
  // The run goes on: values set now are read back until the game exits.
  EXPECT_TRUE(store.setString("SaveGame", "10|1"));
  EXPECT_EQ(store.getString("SaveGame"), "10|1");
}

}  // namespace
}  // namespace sky

namespace sky {
namespace {

using sky::testing::AsOrdinaryUser;

// Counts messages, not occurrences: a message that holds the fragment twice still adds one.
int countMentions(const Log& log, const std::string& fragment) {
  int n = 0;
  for (const LogMessage& m : log.messages()) n += m.text.find(fragment) != std::string::npos;
  return n;
}

TEST(SettingsStore, AReadOnlyStoreKeepsEveryValueMovesNothingAsideAndSaysSoOnce) {
  struct Case {
    const char* what;
    fs::perms file, folder;
  };
  // Each row locks one thing and leaves the other open. In the second the file itself is writable,
  // but SQLite must create its journal beside it, which a folder without write permission forbids.
  const Case cases[] = {
      {"a read-only file", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
       fs::perms::all},
      {"a read-only folder", fs::perms::all,
       fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
           fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder dir;
    const std::string path = settingsPath(dir.path());
    {
      // The store is filled while everything is still writable, and closed before the permissions
      // are narrowed.
      Log log;
      SettingsStore store(path, log);
      store.setInt("Control Setting", 3);
      store.setString("SaveGame", "1200|4");
    }
    const std::string before = readBytes(path);
    fs::permissions(path, c.file);
    fs::permissions(dir.path(), c.folder);
    Log log;
    {
      // Root is not held back by permission bits, so run as root these checks would prove nothing.
      AsOrdinaryUser user;
      if (!user.ok()) GTEST_SKIP() << "cannot drop root to test permissions";
      SettingsStore store(path, log);
      EXPECT_TRUE(store.readOnly());
      EXPECT_FALSE(store.persistent());
      EXPECT_TRUE(store.movedAsidePath().empty());
      EXPECT_EQ(store.getInt("Control Setting"), 3);
      EXPECT_EQ(store.getString("SaveGame"), "1200|4");
      // The run plays on with its changes; the player is told once they will not last.
      EXPECT_TRUE(store.setInt("Control Setting", 1));
      EXPECT_TRUE(store.setInt("Quality Index", 2));
      EXPECT_EQ(store.getInt("Control Setting"), 1);
      EXPECT_EQ(store.getInt("Quality Index"), 2);
      EXPECT_EQ(countMentions(log, "its values are used"), 1);
      // Two changes were made above, yet only the first may log: one message at opening plus one
      // at the first change gives 2, and the second change adds none.
      EXPECT_EQ(countMentions(log, "will not be saved"), 2);  // at opening and at the first change
      EXPECT_FALSE(logHasError(log));
    }
    fs::permissions(dir.path(), fs::perms::all);
    EXPECT_EQ(readBytes(path), before);
    // A count of 1 leaves room for the settings file alone, so a stray journal or a moved copy
    // would fail the check.
    int files = 0;
    for (auto& e : fs::directory_iterator(dir.path())) files += e.is_regular_file();
    EXPECT_EQ(files, 1) << "nothing was moved aside or added";
  }
}

TEST(SettingsStore, AnUnreadableStoreIsLeftUntouched) {
  TempFolder dir;
  const std::string path = settingsPath(dir.path());
  {
    Log log;
    SettingsStore(path, log).setInt("Quality Index", 2);
  }
  const std::string before = readBytes(path);
  // With no permissions the contents cannot be judged. A file that cannot be read is not the same
  // as a corrupt one, so it must stay where it is.
  fs::permissions(path, fs::perms::none);
  Log log;
  {
    AsOrdinaryUser user;
    if (!user.ok()) GTEST_SKIP() << "cannot drop root to test permissions";
    SettingsStore store(path, log);
    EXPECT_TRUE(store.movedAsidePath().empty());
    EXPECT_TRUE(log.contains("left untouched"));
  }
  // Read permission has to return before readBytes, or the comparison would fail for an ordinary
  // user.
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(readBytes(path), before);
}

TEST(SettingsStore, ALeftoverJournalThatSQLiteDeletesIsLogged) {
  TempFolder dir;
  const std::string path = settingsPath(dir.path());
  {
    Log log;
    SettingsStore(path, log).setInt("Quality Index", 2);
  }
  // These bytes lack the header of a real rollback journal, so there is nothing to roll back and
  // the stored 2 must still be read.
  writeBytes(path + "-journal", std::string(600, 'g'));
  Log log;
  SettingsStore store(path, log);
  EXPECT_EQ(store.getInt("Quality Index"), 2);
  EXPECT_TRUE(store.movedAsidePath().empty());
  // Both outcomes are accepted, but the log must match the one that happened: a deleted journal is
  // reported, and one still in place is not mentioned.
  if (!fs::exists(path + "-journal"))
    EXPECT_TRUE(log.contains("a leftover journal that held no valid transaction was deleted"));
  else
    EXPECT_FALSE(log.contains("journal"));
}

}  // namespace
}  // namespace sky
