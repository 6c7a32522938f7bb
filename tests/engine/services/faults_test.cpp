/*
 * Exercises the settings that make the embedded game services fail on purpose: first how they are
 * parsed from text and the environment, then their effect on a device. Results arrive through
 * callbacks, so the tests pump a frame after a request before looking at its result. Each device
 * keeps its store in a temporary folder, and setFaults changes the faults between requests on a
 * live device.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "engine/services/services_faults.h"
#include "tests/engine/services/device.h"
#include "tests/support/temp_folder.h"

namespace sky {
namespace {

using sky::testing::bytes;
using sky::testing::Device;
using sky::testing::TempFolder;

struct ParseCase {
  const char* text;
  std::string expected;  // the faults read back in the same form
  bool warns;
};

TEST(ServicesFaults, ParsesTheEnvironmentFormAndSkipsBadItems) {
  // A bare read-fails reads back with the status internal, and BadInputError is accepted as
  // another spelling of bad-input. A bad item is dropped with a warning while the rest of the list
  // still counts, as with teleport,signin-refused. Empty items between commas are skipped without
  // a warning, and success is refused as a status to fail with.
  const ParseCase cases[] = {
      {"", "", false},
      {"signin-refused", "signin-refused", false},
      {"open-fails:timeout, read-fails,commit-fails:BadInputError",
       "open-fails:timeout,read-fails:internal,commit-fails:bad-input", false},
      {"open-fails:authentication,report-fails,slow:30",
       "open-fails:authentication,report-fails,slow:30", false},
      {"slow:-1", "", true},
      {"slow:abc", "", true},
      {"slow", "", true},
      {"open-fails:success", "", true},
      {"open-fails:sometimes", "", true},
      {"teleport,signin-refused", "signin-refused", true},
      {",,signin-refused,", "signin-refused", false},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.text);
    Log log;
    ServicesFaults f = parseServicesFaults(c.text, log);
    EXPECT_EQ(f.toString(), c.expected);
    EXPECT_EQ(!log.messages().empty(), c.warns);
    if (c.warns) {
      EXPECT_TRUE(log.contains("SKYSWAT_SERVICES_FAULTS"));
    }
  }
}

TEST(ServicesFaults, AreReadFromTheEnvironment) {
  setenv("SKYSWAT_SERVICES_FAULTS", "read-fails:timeout,slow:2", 1);
  Log log;
  ServicesFaults f = servicesFaultsFromEnvironment(log);
  // Cleared straight after the read, because the environment belongs to the whole process and
  // later tests would see the faults.
  unsetenv("SKYSWAT_SERVICES_FAULTS");
  EXPECT_EQ(f.readFails, RequestStatus::TimeoutError);
  EXPECT_EQ(f.slowFrames, 2);
}

TEST(ServicesFaults, SignInRefusedLeavesThePlayerSignedOut) {
  TempFolder dir;
  ServicesFaults f;
  f.signInRefused = true;
  // The faults go in at construction, so they are already in force when signIn authenticates.
  Device d(dir.file("services.db"), "player", f);
  EXPECT_FALSE(d.signIn());
  EXPECT_FALSE(d->isSignedIn());
  EXPECT_TRUE(d.log.contains("injected faults: signin-refused"));
}

// Faults set after sign-in make each saved-game step fail with the chosen status.
struct StepFault {
  const char* what;
  ServicesFaults faults;
  RequestStatus open, read, commit;
};

TEST(ServicesFaults, SavedGameStepsFailWithTheInjectedStatus) {
  using S = RequestStatus;
  // A failed open leaves no usable game, so the read and commit after it end in BadInputError. A
  // failed read does not spoil the open game: the commit still succeeds.
  const StepFault cases[] = {
      {"open fails",
       {.openFails = S::TimeoutError},
       S::TimeoutError,
       S::BadInputError,
       S::BadInputError},
      {"read fails", {.readFails = S::InternalError}, S::Success, S::InternalError, S::Success},
      {"commit fails",
       {.commitFails = S::AuthenticationError},
       S::Success,
       S::Success,
       S::AuthenticationError},
  };
  for (const StepFault& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder dir;
    Device d(dir.file("services.db"));
    ASSERT_TRUE(d.signIn());
    // Set only now, so that signing in runs without faults.
    d->setFaults(c.faults);
    S open = S::Success, read = S::Success, commit = S::Success;
    SavedGame game;
    d->openSavedGame(
        "SaveGame", DataSource::ReadCacheOrNetwork, true,
        [](const ConflictResolver&, const SavedGame&, const std::optional<Bytes>&, const SavedGame&,
           const std::optional<Bytes>&) {},
        [&](S s, const SavedGame& g) {
          open = s;
          game = g;
        });
    // The open callback has to run before the next call, because it fills in the game that the
    // read and the commit are given.
    d.frames(1);
    d->readSavedGame(game, [&](S s, const Bytes&) { read = s; });
    d.frames(1);
    d->commitUpdate(game, {}, bytes("5|1"), [&](S s, const SavedGame&) { commit = s; });
    d.frames(1);
    EXPECT_EQ(open, c.open);
    EXPECT_EQ(read, c.read);
    EXPECT_EQ(commit, c.commit);
  }
}

TEST(ServicesFaults, AFailedCommitWritesNothingAndCanBeRetried) {
  TempFolder dir;
  Device d(dir.file("services.db"));
  ASSERT_TRUE(d.signIn());
  SavedGame game;
  d->openSavedGame(
      "SaveGame", DataSource::ReadCacheOrNetwork, true,
      [](const ConflictResolver&, const SavedGame&, const std::optional<Bytes>&, const SavedGame&,
         const std::optional<Bytes>&) {},
      [&](RequestStatus, const SavedGame& g) { game = g; });
  d.frames(1);
  // Applied after the open, so only the commit is hit. The retry then uses the same open game,
  // with no second open in between.
  d->setFaults({.commitFails = RequestStatus::TimeoutError});
  d->commitUpdate(game, {}, bytes("1|1"), nullptr);
  d.frames(1);
  d->setFaults({});
  // Starts as a failure, so the Success expected below can come only from the callback.
  RequestStatus retry = RequestStatus::InternalError;
  SavedGame committed;
  d->commitUpdate(game, {}, bytes("2|1"), [&](RequestStatus s, const SavedGame& g) {
    retry = s;
    committed = g;
  });
  d.frames(1);
  EXPECT_EQ(retry, RequestStatus::Success);
  // Had the failed commit been stored, it would have taken version 1 and the retry a later one.
  EXPECT_EQ(committed.version, 1) << "the failed commit made no version";
}

TEST(ServicesFaults, ReportFailsRecordsNothing) {
  TempFolder dir;
  Device d(dir.file("services.db"));
  ASSERT_TRUE(d.signIn());
  d->setFaults({.reportFails = true});
  // Starts true, so the false expected below has to come from the callback.
  bool ok = true;
  d->reportScore(10, "highscore", [&](bool r) { ok = r; });
  d.frames(1);
  EXPECT_FALSE(ok);
  // Cleared before the scores are loaded, so the empty list reflects what was stored and not a
  // fault still in force.
  d->setFaults({});
  LeaderboardScores scores;
  d->loadScores("highscore", 5, [&](RequestStatus, const LeaderboardScores& s) { scores = s; });
  d.frames(1);
  EXPECT_TRUE(scores.top.empty());
}

}  // namespace
}  // namespace sky
