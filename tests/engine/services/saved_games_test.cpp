// Saved games: open, read, commit, and conflicts between devices.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/engine/services/device.h"
#include "tests/support/temp_folder.h"

namespace sky {
namespace {

using sky::testing::bytes;
using sky::testing::Device;
using sky::testing::TempFolder;
using sky::testing::text;

// Records what an open reports.
struct OpenRecord {
  // Holds copies of what the callback was given, so a test can inspect the data and use the
  // resolver after the callback has returned.
  struct Conflict {
    ConflictResolver resolver;
    SavedGame original, unmerged;
    std::optional<Bytes> originalData, unmergedData;
  };
  std::vector<Conflict> conflicts;
  std::optional<RequestStatus> status;
  SavedGame game;
  // Counts completions, so a test can tell an open that is still waiting from one that has
  // finished, and notice if it finishes twice.
  int opened = 0;
};

void open(Device& d, OpenRecord& r, bool prefetch = true, std::string name = "SaveGame") {
  d->openSavedGame(
      name, DataSource::ReadCacheOrNetwork, prefetch,
      [&r](const ConflictResolver& resolver, const SavedGame& original,
           const std::optional<Bytes>& originalData, const SavedGame& unmerged,
           const std::optional<Bytes>& unmergedData) {
        r.conflicts.push_back({resolver, original, unmerged, originalData, unmergedData});
      },
      [&r](RequestStatus status, const SavedGame& game) {
        r.status = status;
        r.game = game;
        ++r.opened;
      });
}

// For opens expected to be free of conflicts; tests that want one call open with an OpenRecord and
// run the frames themselves.
SavedGame openNow(Device& d) {
  OpenRecord r;
  open(d, r);
  d.frames(1);
  EXPECT_EQ(r.status, RequestStatus::Success);
  EXPECT_TRUE(r.conflicts.empty());
  return r.game;
}

// Empty optional for a read that failed or was not answered, empty string for a saved game with
// nothing in it.
std::optional<std::string> readNow(Device& d, const SavedGame& game) {
  std::optional<std::string> out;
  d->readSavedGame(game, [&](RequestStatus status, const Bytes& data) {
    if (status == RequestStatus::Success) out = text(data);
  });
  d.frames(1);
  return out;
}

RequestStatus commitNow(Device& d, const SavedGame& game, const std::string& data) {
  // Starts as a failure, so a missing reply cannot pass for a successful commit.
  RequestStatus result = RequestStatus::InternalError;
  d->commitUpdate(game, {}, bytes(data), [&](RequestStatus s, const SavedGame&) { result = s; });
  d.frames(1);
  return result;
}

TEST(SavedGames, ANewSavedGameIsEmptyAndACommitIsReadBackByTheNextOpen) {
  TempFolder dir;
  Device device(dir.file("services.db"));
  ASSERT_TRUE(device.signIn());
  SavedGame game = openNow(device);
  EXPECT_TRUE(game.isOpen());
  // Version 0 is a saved game nobody has committed to yet; the first commit moves it above 0.
  EXPECT_EQ(game.version, 0);
  EXPECT_EQ(readNow(device, game), "");
  EXPECT_EQ(commitNow(device, game, "520|1"), RequestStatus::Success);
  EXPECT_EQ(commitNow(device, game, "999|9"), RequestStatus::BadInputError)
      << "a commit closes the saved game";

  Device later(dir.file("services.db"));  // the next run, same player
  ASSERT_TRUE(later.signIn());
  SavedGame reopened = openNow(later);
  EXPECT_GT(reopened.version, 0);
  // Also shows that the refused "999|9" did not reach the file.
  EXPECT_EQ(readNow(later, reopened), "520|1");
}

// Two devices open the same version and both commit: the second commit makes a conflict.
struct TwoDevices {
  explicit TwoDevices(const TempFolder& dir)
      : phone(dir.file("services.db")), tablet(dir.file("services.db")) {
    EXPECT_TRUE(phone.signIn());
    EXPECT_TRUE(tablet.signIn());
    EXPECT_EQ(commitNow(phone, openNow(phone), "100|1"), RequestStatus::Success);
    // Both opens must come before both commits. The phone's "700|3" then becomes the original, and
    // the tablet's "900|2", based on the older version, the unmerged one. The late commit still
    // reports Success; the conflict shows up at the next open.
    SavedGame onPhone = openNow(phone), onTablet = openNow(tablet);
    EXPECT_EQ(commitNow(phone, onPhone, "700|3"), RequestStatus::Success);
    EXPECT_EQ(commitNow(tablet, onTablet, "900|2"), RequestStatus::Success);
  }
  Device phone, tablet;
};

TEST(SavedGames, ConflictIsReportedOnceWithBothVersionsUntilResolved) {
  TempFolder dir;
  TwoDevices d(dir);
  OpenRecord r;
  open(d.phone, r);
  // Five frames, not one, so that a callback repeated in each frame would be noticed.
  d.phone.frames(5);
  ASSERT_EQ(r.conflicts.size(), 1u) << "one conflict callback per open";
  EXPECT_EQ(r.opened, 0) << "the open waits for the resolver";
  // Refers into the vector, so it stays valid only while no further conflict is added to r.
  const OpenRecord::Conflict& c = r.conflicts[0];
  EXPECT_EQ(text(*c.originalData), "700|3");
  EXPECT_EQ(text(*c.unmergedData), "900|2");
  EXPECT_NE(c.original.version, c.unmerged.version);
  // The versions in a conflict are not open saved games; their contents come with the callback
  // when prefetch is on.
  EXPECT_FALSE(c.original.isOpen());

  // Unresolved, the conflict is still there for the next open.
  OpenRecord again;
  open(d.tablet, again);
  d.tablet.frames(1);
  // This open is left unanswered on purpose. The choice below is made through the phone's resolver
  // and settles the conflict for both devices.
  ASSERT_EQ(again.conflicts.size(), 1u);

  c.resolver.chooseVersion(c.unmerged);
  c.resolver.chooseVersion(c.original);  // only the first choice counts
  EXPECT_EQ(r.opened, 0) << "the open completes in a later frame";
  d.phone.frames(3);
  EXPECT_EQ(r.conflicts.size(), 1u);
  ASSERT_EQ(r.opened, 1);
  EXPECT_EQ(r.status, RequestStatus::Success);
  EXPECT_EQ(r.game.version, c.unmerged.version);
  EXPECT_EQ(readNow(d.phone, r.game), "900|2");

  // Resolved for every device: the tablet's next open has no conflict.
  SavedGame next = openNow(d.tablet);
  EXPECT_EQ(readNow(d.tablet, next), "900|2");
}

TEST(SavedGames, KeepingTheOriginalDropsTheOtherVersion) {
  TempFolder dir;
  TwoDevices d(dir);
  OpenRecord r;
  open(d.tablet, r);
  d.tablet.frames(1);
  ASSERT_EQ(r.conflicts.size(), 1u);
  r.conflicts[0].resolver.chooseVersion(r.conflicts[0].original);
  d.tablet.frames(1);
  ASSERT_EQ(r.status, RequestStatus::Success);
  EXPECT_EQ(readNow(d.tablet, r.game), "700|3");
  // The choice holds for the phone as well, and the tablet's own "900|2" is gone even though the
  // tablet made the choice.
  EXPECT_EQ(readNow(d.phone, openNow(d.phone)), "700|3");
}

TEST(SavedGames, WithoutPrefetchTheConflictCarriesNoData) {
  TempFolder dir;
  TwoDevices d(dir);
  OpenRecord r;
  open(d.phone, r, /*prefetch=*/false);
  d.phone.frames(1);
  ASSERT_EQ(r.conflicts.size(), 1u);
  // No value at all, as opposed to empty data, which would mean an empty saved game.
  EXPECT_FALSE(r.conflicts[0].originalData.has_value());
  EXPECT_FALSE(r.conflicts[0].unmergedData.has_value());
}

TEST(SavedGames, ThreeDevicesOnOneVersionGiveTwoConflictsInTurn) {
  TempFolder dir;
  std::string path = dir.file("services.db");
  Device a(path), b(path), c(path);
  for (Device* d : {&a, &b, &c}) ASSERT_TRUE(d->signIn());
  // All three hold version 0 before anyone commits, so "1|1" becomes the current version and "2|2"
  // and "3|3" each conflict with it.
  SavedGame ga = openNow(a), gb = openNow(b), gc = openNow(c);
  commitNow(a, ga, "1|1");
  commitNow(b, gb, "2|2");
  commitNow(c, gc, "3|3");

  OpenRecord r;
  open(a, r);
  a.frames(1);
  ASSERT_EQ(r.conflicts.size(), 1u);
  EXPECT_EQ(text(*r.conflicts[0].unmergedData), "2|2");
  // The chosen "2|2" becomes the original of the next pair, against "3|3".
  r.conflicts[0].resolver.chooseVersion(r.conflicts[0].unmerged);
  a.frames(1);
  ASSERT_EQ(r.conflicts.size(), 2u) << "the next pair follows the first resolution";
  EXPECT_EQ(text(*r.conflicts[1].originalData), "2|2");
  EXPECT_EQ(text(*r.conflicts[1].unmergedData), "3|3");
  // Keeps "2|2" again. With no pair left, the open completes in the next frame, once for both
  // conflicts.
  r.conflicts[1].resolver.chooseVersion(r.conflicts[1].original);
  a.frames(1);
  ASSERT_EQ(r.opened, 1);
  EXPECT_EQ(readNow(a, r.game), "2|2");
}

TEST(SavedGames, ChoosingAVersionOutsideTheConflictFailsTheOpen) {
  TempFolder dir;
  TwoDevices d(dir);
  OpenRecord r;
  open(d.phone, r);
  d.phone.frames(1);
  ASSERT_EQ(r.conflicts.size(), 1u);
  SavedGame stranger = r.conflicts[0].original;
  // Everything else still matches the original, so the version number alone decides that this is
  // not one of the two.
  stranger.version = 12345;
  r.conflicts[0].resolver.chooseVersion(stranger);
  d.phone.frames(1);
  EXPECT_EQ(r.status, RequestStatus::BadInputError);
  EXPECT_TRUE(d.phone.log.contains("neither of the conflicting versions"));
}

TEST(SavedGames, AResolverThatOutlivesItsClientDoesNothing) {
  TempFolder dir;
  // On the heap so that both clients can be destroyed in the middle of the test while the resolver
  // and the record live on.
  auto d = std::make_unique<TwoDevices>(dir);
  OpenRecord r;
  open(d->phone, r);
  d->phone.frames(1);
  ASSERT_EQ(r.conflicts.size(), 1u);
  ConflictResolver resolver = r.conflicts[0].resolver;
  SavedGame keep = r.conflicts[0].unmerged;
  d.reset();
  resolver.chooseVersion(keep);  // no crash, no effect
  EXPECT_EQ(r.opened, 0);
}

struct BadOpen {
  const char* what;
  std::string name;
  bool savedGamesEnabled;
  RequestStatus expected;
};

TEST(SavedGames, BadRequestsAreRefusedWithAStatus) {
  // Only the first case turns saved games off; in the others the name is the one thing wrong.
  const BadOpen cases[] = {
      {"saved games not enabled", "SaveGame", false, RequestStatus::BadInputError},
      {"empty name", "", true, RequestStatus::BadInputError},
      {"name with a slash", "../SaveGame", true, RequestStatus::BadInputError},
      {"name too long", std::string(101, 'a'), true, RequestStatus::BadInputError},
  };
  for (const BadOpen& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder dir;
    Device device(dir.file("services.db"));
    device.signIn();
    // Signing in first rules out an AuthenticationError. Initializing again then applies the
    // setting under test to the signed-in client.
    device->initialize({.enableSavedGames = c.savedGamesEnabled});
    OpenRecord r;
    open(device, r, true, c.name);
    device.frames(1);
    EXPECT_EQ(r.status, c.expected);
    EXPECT_FALSE(r.game.isOpen());
  }
}

TEST(SavedGames, SignedOutPlayerGetsAnAuthenticationError) {
  TempFolder dir;
  Device device(dir.file("services.db"));
  // Saved games are enabled and the client is activated, so only the missing sign-in can cause the
  // error, not a bad request.
  device->initialize({.enableSavedGames = true});
  device->activate();
  OpenRecord r;
  open(device, r);
  device.frames(1);
  EXPECT_EQ(r.status, RequestStatus::AuthenticationError);
}

}  // namespace
}  // namespace sky
