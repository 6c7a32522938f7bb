// ResolveConflict's choice between two cloud versions, and the record format underneath.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/log.h"
#include "engine/storage/database.h"
#include "engine/storage/settings_store.h"
#include "game/services/play_service_session.h"
#include "game/services/progress_record.h"

namespace sky {
namespace {

// A null pointer gives no value at all, while "" gives a value holding zero bytes. The cases below
// need the two kept apart.
std::optional<Bytes> data(const char* text) {
  if (!text) return std::nullopt;
  return Bytes(text, text + std::string(text).size());
}

struct ConflictCase {
  const char* original;  // nullptr: no byte array at all
  const char* unmerged;
  const char* chosen;  // "original", "unmerged" or "none"
};

// The field after the bar decides first: 700|3 beats 900|2 although its score is lower. With equal
// counts the score decides, so 900|2 beats 700|2, and a full tie keeps the original. A field that
// does not parse on either side means no choice.
TEST(ResolveConflict, PrefersMoreLevelsThenTheHigherScoreThenTheOriginal) {
  const ConflictCase cases[] = {
      {"700|3", "900|2", "original"}, {"900|2", "700|3", "unmerged"},
      {"700|2", "900|2", "unmerged"}, {"900|2", "700|2", "original"},
      {"900|2", "900|2", "original"}, {"5", "4|0", "original"},  // a missing count is 0
      {nullptr, "5|1", "unmerged"},   {"5|1", nullptr, "original"},
      {nullptr, nullptr, "original"},  // both read as "0"
      {"", "0", "original"},          {"", "1|0", "unmerged"},
      {"abc|9", "5|1", "none"},       {"5|1", "5|1x", "none"},
  };
  Log log;
  // The in-memory database keeps stored settings of the machine out of the test.
  SettingsStore settings(Database::kInMemoryPath, log);
  auto session = PlayServiceSession::create(&settings, nullptr, log);
  for (const ConflictCase& c : cases) {
    SCOPED_TRACE(std::string(c.original ? c.original : "<missing>") + " vs " +
                 (c.unmerged ? c.unmerged : "<missing>"));
    // The two differ only in version, and the resolver callback below tells them apart by it: 4 is
    // the original, 5 the unmerged one.
    SavedGame original{"SaveGame", "", 4}, unmerged{"SaveGame", "", 5};
    // This value stays if the resolver is never called, which is what the unreadable records
    // expect.
    std::string chosen = "none";
    int choices = 0;
    ConflictResolver resolver([&](const SavedGame& g) {
      ++choices;
      chosen = g.version == 4 ? "original" : "unmerged";
    });
    session->ResolveConflict(resolver, original, data(c.original), unmerged, data(c.unmerged));
    EXPECT_EQ(chosen, c.chosen);
    // Zero calls are allowed for the "none" cases, but a conflict must not be resolved twice.
    EXPECT_LE(choices, 1);
  }
}

// An empty value means that the parser must refuse the text.
struct FieldCase {
  const char* text;
  std::optional<std::int32_t> value;
};

TEST(ProgressRecord, FieldsAreSigned32BitDecimalsAndNothingElse) {
  // The smallest value is written as -2147483647 - 1 because 2147483648 does not fit a 32-bit int
  // before the minus is applied.
  const FieldCase cases[] = {
      {"0", 0},
      {"520", 520},
      {"-7", -7},
      {"+7", 7},
      {"007", 7},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"+-1", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"1e3", std::nullopt},
      {"0x10", std::nullopt},
      {"?", std::nullopt},
  };
  for (const FieldCase& c : cases) EXPECT_EQ(parseProgressField(c.text), c.value) << c.text;
}

TEST(ProgressRecord, SplitsAtEveryBarAndEncodesOneBytePerCharacter) {
  // Empty text still yields one field, an empty one, so a caller can read the first field without
  // checking the count.
  EXPECT_EQ(splitProgressRecord(""), std::vector<std::string>{""});
  EXPECT_EQ(splitProgressRecord("5|"), (std::vector<std::string>{"5", ""}));
  EXPECT_EQ(splitProgressRecord("1|2|3"), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(buildProgressRecord(-4, 2), "-4|2");
  // The builder writes scores beyond 32 bits in full, though parseProgressField would refuse this
  // one on the way back.
  EXPECT_EQ(buildProgressRecord(3000000000LL, 1), "3000000000|1");
  EXPECT_EQ(encodeProgressRecord("520|1"), (Bytes{0x35, 0x32, 0x30, 0x7C, 0x31}));
  // The two bytes above 0x7F become one question mark each, so the text is as long as the byte
  // array.
  EXPECT_EQ(decodeProgressRecord(Bytes{'9', 0xC3, 0xA9}), "9??");
}

}  // namespace
}  // namespace sky
