// PlayService: start-up, the local record, the cloud merge and its failure paths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/services/game_fixture.h"

namespace sky {
namespace {

using sky::testing::Game;
using sky::testing::GameOptions;

// Keeps the cloud out of a test: with the sign-in refused, what the test sees comes from the local
// record alone. The other faults keep their defaults.
ServicesFaults refusedSignIn() {
  ServicesFaults f;
  f.signInRefused = true;
  return f;
}

// Neither key is seeded, so start-up has to create both. The stored "0" has no separator and so
// splits into one field, which is why the log reports a length of 1 and the level count still
// reads 0.
TEST(PlayService, FirstStartStoresTheKeysAndShowsZeroBeforeSignIn) {
  Game game({.faults = refusedSignIn()});
  game.startMenu();
  game.frames(1);  // the first run; the sign-in answer comes next frame
  EXPECT_EQ(game.local(), "0");
  EXPECT_EQ(game.settings->getInt("IsFirstTime", -1), 1);
  EXPECT_EQ(CloudVariables::Highscore, 0);
  EXPECT_EQ(CloudVariables::UnlockLevels, 0);
  EXPECT_EQ(game.highScore->text, "0");
  EXPECT_EQ(game.unlockLevels->text, "Unlock Levels Test:   0");
  EXPECT_NE(PlayService::Instance(), nullptr);
  EXPECT_TRUE(game.services->initializedWithSavedGames);
  EXPECT_TRUE(game.services->isActivated());

  game.frames();
  EXPECT_TRUE(game.log.contains("We're not authenticated"));
  EXPECT_EQ(game.count("LoadLocal:   0   details:  dataLocal.lenght:  1"), 2)
      << "loaded at start, and again after the refused sign-in";
}

// Start-up fills in a key only when it is absent. Were IsFirstTime put back to 1 here, the next
// sign-in would run the first merge instead of the later one.
TEST(PlayService, StartUpKeepsExistingKeys) {
  Game game({.faults = refusedSignIn(), .localRecord = "520|1", .isFirstTime = 0});
  game.startMenu();
  game.frames(1);
  EXPECT_EQ(game.local(), "520|1");
  EXPECT_EQ(game.settings->getInt("IsFirstTime", -1), 0);
  EXPECT_EQ(CloudVariables::Highscore, 520);
  EXPECT_EQ(game.highScore->text, "520");
  EXPECT_EQ(game.unlockLevels->text, "Unlock Levels Test:   1");
}

// One merge: the records before, what the device and the cloud hold after.
struct MergeCase {
  const char* what;
  // Chooses the merge rule: 1 takes the larger value of each field, 0 lets the side that is ahead
  // replace the record.
  int isFirstTime;
  std::optional<std::string> cloudBefore;  // nullopt: the saved game was never written
  std::string localBefore;
  std::string localAfter;
  std::int64_t highscore;
  std::int32_t unlockLevels;
  // Empty means the game must leave the cloud record as it was.
  std::vector<std::string> commits;  // what the game wrote to the cloud
  // Scores sent to the leaderboard, in order. A first merge sends none, even when the device has
  // the higher score.
  std::vector<std::int64_t> reported;
};

// The first merge works field by field: 800|2 against 950|1 gives 950|2, a record neither side
// held, and it is not committed. A later merge with the device ahead keeps the device's record
// whole, so 850|2 over 700|3 drops the level count to 2 and commits that. Being ahead in levels
// alone commits but reports no score.
TEST(PlayService, MergesTheCloudRecordAfterSignIn) {
  // The tie case spells the cloud record "0900|01" so that equal numbers have different text; the
  // local key would show it if the cloud's text were copied over.
  const MergeCase cases[] = {
      {"first merge takes the larger of each field", 1, "800|2", "950|1", "950|2", 950, 2, {}, {}},
      {"first merge of equal records", 1, "900|1", "900|1", "900|1", 900, 1, {}, {}},
      {"first merge, a tie keeps the local text", 1, "0900|01", "900|1", "900|1", 900, 1, {}, {}},
      {"first merge, cloud never written, reads as 0",
       1,
       std::nullopt,
       "950|1",
       "950|1",
       950,
       1,
       {},
       {}},
      {"later merge, device ahead in score",
       0,
       "700|2",
       "850|2",
       "850|2",
       850,
       2,
       {"850|2"},
       {850}},
      {"later merge, the cloud's count is replaced",
       0,
       "700|3",
       "850|2",
       "850|2",
       850,
       2,
       {"850|2"},
       {850}},
      {"later merge, cloud ahead", 0, "990|2", "850|2", "990|2", 990, 2, {}, {}},
      {"later merge, device ahead in levels only",
       0,
       "850|1",
       "850|3",
       "850|3",
       850,
       3,
       {"850|3"},
       {}},
      {"later merge, equal records", 0, "850|2", "850|2", "850|2", 850, 2, {}, {}},
  };
  for (const MergeCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs its own Game: the constructor resets the class-wide fields and opens a new
    // temp folder, so CloudVariables and stored records cannot carry over from the previous case.
    Game game(
        {.localRecord = c.localBefore, .isFirstTime = c.isFirstTime, .cloudRecord = c.cloudBefore});
    game.startMenu();
    // Sign-in, open, read and commit are answered through the pump over successive frames, so the
    // default run of frames lets the whole chain finish before the checks.
    game.frames();
    EXPECT_EQ(game.local(), c.localAfter);
    EXPECT_EQ(CloudVariables::Highscore, c.highscore);
    EXPECT_EQ(CloudVariables::UnlockLevels, c.unlockLevels);
    EXPECT_EQ(game.settings->getInt("IsFirstTime", -1), 0);
    EXPECT_TRUE(PlayService::Instance()->isCloudDataLoaded());
    EXPECT_EQ(game.services->commits, c.commits);
    std::vector<std::int64_t> reported;
    for (auto& [board, score] : game.services->scores) {
      EXPECT_EQ(board, GPGSIds::leaderboard_highscore);
      reported.push_back(score);
    }
    EXPECT_EQ(reported, c.reported);
    // Read back through the second device, so this checks what the backend stored and not just
    // what the recording wrapper saw.
    auto cloud = game.cloud->read();
    ASSERT_TRUE(cloud.has_value());
    // Without a commit the cloud must still hold its earlier text, or an empty text when it was
    // never written.
    EXPECT_EQ(cloud->first, c.commits.empty() ? c.cloudBefore.value_or("") : c.commits.back());
    EXPECT_EQ(game.highScore->text, std::to_string(c.highscore));
  }
}

// IsFirstTime is not seeded, so start-up stores 1 and the first merge runs. The whole log is
// compared, so one extra or reordered message fails the test; the seeding device writes to
// cloudLog and stays out of it.
TEST(PlayService, FirstMergeLogsItsStepsInOrder) {
  Game game({.localRecord = "950|1", .cloudRecord = "800|2"});
  game.startMenu();
  game.frames();
  std::vector<std::string> messages;
  for (const LogMessage& m : game.log.messages()) messages.push_back(m.text);
  const std::vector<std::string> expected = {
      "LoadLocal:   950|1   details:  dataLocal.lenght:  2",
      "We are authenticated.   Checking SAVE_GAME content:   950|1",
      "OnSavedGameOpened     status:  Success   game:  \"SaveGame\" version 1 (open)",
      "CONTECTED TO THE CLOUD",
      "Compare cloud and local data:     cloud:  800|2    local:   950|1",
      "LoadGame:   950|2",
      "LoadGame:   950:2",
  };
  EXPECT_EQ(messages, expected);
}

// The device leads 850 to 700 but has fewer levels, 2 against 3. The score decides, and the lower
// count is saved with it.
TEST(PlayService, LaterMergeWithTheDeviceAheadLogsWhatItKeeps) {
  Game game({.localRecord = "850|2", .isFirstTime = 0, .cloudRecord = "700|3"});
  game.startMenu();
  game.frames();
  EXPECT_TRUE(game.log.contains(
      "saving the updated CloudVariables to the cloud:   new_highScore:  keeping Local"
      "   new_unlockLevels   :2"));
  EXPECT_TRUE(game.log.contains("SaveGame and SaveLocal:   850|2"));
  EXPECT_TRUE(game.log.contains("Posted new score to leaderBoard"));
}

TEST(PlayService, ConflictingCloudVersionsAreResolvedBeforeTheMerge) {
  // Two other devices committed on top of the same version: 700|3 and then 900|2.
  Game game({.localRecord = "100|1", .isFirstTime = 0, .cloudRecord = "1|1"});
  testing::CloudDevice other(game.dir.file("services.db"), game.cloudLog);
  // Both devices open before either commits, so both hold the same version and the second commit
  // becomes a conflict instead of a plain update.
  SavedGame a = game.cloud->open(), b = other.open();
  game.cloud->services().commitUpdate(a, {}, Bytes{'7', '0', '0', '|', '3'}, nullptr);
  other.services().commitUpdate(b, {}, Bytes{'9', '0', '0', '|', '2'}, nullptr);
  game.cloud->services().pump();
  other.services().pump();

  game.startMenu();
  game.frames();
  // The choice goes by levels, not score: 700|3 beats 900|2. The winner is then merged with the
  // local 100|1 and is ahead in both fields.
  EXPECT_EQ(CloudVariables::UnlockLevels, 3) << "the version with more levels won";
  EXPECT_EQ(CloudVariables::Highscore, 700);
  EXPECT_EQ(game.local(), "700|3");
  EXPECT_EQ(game.cloud->read()->first, "700|3");
}

// Failures of the cloud steps: the game carries on with local data.
struct FailureCase {
  const char* what;
  ServicesFaults faults;
  const char* logged;  // nullptr: nothing in particular
};

// The cloud's 800|5 is well ahead of the local 300|2, so even a partial merge would show in the
// values. IsFirstTime stays 1, which leaves the first merge still to be done by a later start.
TEST(PlayService, CloudFailuresLeaveTheLocalProgressAndKeepSavesLocal) {
  const FailureCase cases[] = {
      {"sign-in refused", refusedSignIn(), "We're not authenticated"},
      {"open fails", {.openFails = RequestStatus::TimeoutError}, "NOOO CONECTED TO THE CLOUD"},
      {"read fails", {.readFails = RequestStatus::InternalError}, nullptr},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.what);
    Game game(
        {.faults = c.faults, .localRecord = "300|2", .isFirstTime = 1, .cloudRecord = "800|5"});
    game.startMenu();
    game.frames();
    if (c.logged) {
      EXPECT_TRUE(game.log.contains(c.logged));
    }
    EXPECT_EQ(CloudVariables::Highscore, 300);
    EXPECT_EQ(CloudVariables::UnlockLevels, 2);
    EXPECT_EQ(game.settings->getInt("IsFirstTime", -1), 1) << "no cloud record was read";
    EXPECT_FALSE(PlayService::Instance()->isCloudDataLoaded());

    SubmitManager* submit = game.startLevel();
    // One frame lets the level's components start before the game is ended.
    game.frames(1);
    game.endGame(submit, 400);
    // The new score replaces 300 while the level count of 2 is carried over from memory.
    EXPECT_EQ(game.local(), "400|2");
    EXPECT_TRUE(game.services->commits.empty()) << "the cloud is not written in this run";
    EXPECT_EQ(game.cloud->read()->first, "800|5");
  }
}

TEST(PlayService, AFailedCommitIsIgnoredTheLocalCopyIsAlreadyWritten) {
  Game game({.localRecord = "300|2", .isFirstTime = 0, .cloudRecord = "300|2"});
  game.startMenu();
  game.frames();
  ASSERT_TRUE(PlayService::Instance()->isCloudDataLoaded());
  // The fault is set after the merge has succeeded; otherwise saves would stay local and no commit
  // would be tried.
  game.backend->setFaults({.commitFails = RequestStatus::InternalError});
  SubmitManager* submit = game.startLevel();
  game.frames(1);
  game.endGame(submit, 500);
  // The wrapper records the attempt even though the backend refuses it. The equal records merged
  // without a commit, so this is the single entry.
  EXPECT_EQ(game.services->commits, std::vector<std::string>{"500|2"});
  EXPECT_EQ(game.local(), "500|2");
  EXPECT_EQ(game.cloud->read()->first, "300|2");
}

// Records with a field that is not a signed 32-bit decimal: stop there, keep what is stored.
struct UnreadableLocal {
  const char* record;
  // A remaining 7 or 4 shows that loading stopped before it assigned that field.
  std::int64_t highscore;  // after loading; 7 and 4 were in memory before
  std::int32_t unlockLevels;
  bool readable;
};

// Fields are assigned one at a time, so "5|x" sets the score to 5 and leaves the count at 4.
// 2147483648 is one past the 32-bit maximum, a leading space is rejected, a sign is accepted, and
// a third field is ignored.
TEST(PlayService, UnreadableLocalRecordStopsAtTheBadFieldAndIsKept) {
  const UnreadableLocal cases[] = {
      {"abc|1", 7, 4, false},
      {"5|x", 5, 4, false},
      {"2147483648|1", 7, 4, false},
      {"5| 1", 5, 4, false},
      {"|1", 7, 4, false},
      {"-3|+2", -3, 2, true},
      {"2147483647|1|ignored", 2147483647, 1, true},
  };
  for (const UnreadableLocal& c : cases) {
    SCOPED_TRACE(c.record);
    Game game({.faults = refusedSignIn(), .localRecord = c.record});
    // Set after the constructor, which resets these fields, and before the menu loads the record.
    CloudVariables::Highscore = 7;
    CloudVariables::UnlockLevels = 4;
    game.startMenu();
    game.frames(1);
    EXPECT_EQ(CloudVariables::Highscore, c.highscore);
    EXPECT_EQ(CloudVariables::UnlockLevels, c.unlockLevels);
    EXPECT_EQ(game.local(), c.record) << "the stored record is not overwritten";
    EXPECT_EQ(game.log.contains("is not a signed 32-bit decimal integer"), !c.readable);
    // An unreadable record is also copied whole under a second key; a readable one leaves that key
    // absent.
    EXPECT_EQ(game.settings->getString("SaveGame.unreadable", "<none>"),
              c.readable ? "<none>" : c.record);
  }
}

// The bad score stops the merge before anything is taken from the cloud, so the run counts as not
// loaded. The later save of 100|1 therefore stays on the device, and the cloud text survives
// unchanged.
TEST(PlayService, UnreadableCloudFieldStopsTheMergeAndTheCloudIsNeverWritten) {
  Game game({.localRecord = "5|1", .isFirstTime = 1, .cloudRecord = "12a|2"});
  game.startMenu();
  game.frames();
  EXPECT_EQ(game.settings->getInt("IsFirstTime", -1), 0) << "cleared before the bad field";
  EXPECT_EQ(game.local(), "5|1");
  EXPECT_EQ(CloudVariables::Highscore, 5);
  EXPECT_FALSE(PlayService::Instance()->isCloudDataLoaded());
  EXPECT_TRUE(game.log.contains("\"12a|2\": field 0"));

  SubmitManager* submit = game.startLevel();
  game.frames(1);
  game.endGame(submit, 100);
  EXPECT_EQ(game.local(), "100|1");
  EXPECT_TRUE(game.services->commits.empty());
  EXPECT_EQ(game.cloud->read()->first, "12a|2");
}

// The score is handled before the level count: 900 beats 100 and is reported, then "many" ends the
// merge before the commit.
TEST(PlayService, LaterMergeStopsAtAnUnreadableCountAfterTakingTheScore) {
  Game game({.localRecord = "900|1", .isFirstTime = 0, .cloudRecord = "100|many"});
  game.startMenu();
  game.frames();
  EXPECT_EQ(CloudVariables::Highscore, 900);
  EXPECT_EQ(game.services->scores.size(), 1u) << "the score step ran before the bad field";
  EXPECT_TRUE(game.services->commits.empty());
  EXPECT_EQ(game.local(), "900|1");
  EXPECT_FALSE(PlayService::Instance()->isCloudDataLoaded());
}

// These calls are static and go through the current PlayService instance. The recorder counts
// requests, not results, so a refused sign-in does not matter. An unlock arrives as progress of
// 100, and the three screens are two static calls plus the one made by the menu's button method.
TEST(PlayService, ClassWideOperationsReachTheClient) {
  Game game({.faults = refusedSignIn()});
  PlayService::AddScoreToLeaderboard("before", 1);  // no PlayService yet: goes nowhere
  PlayService* play = game.startMenu();
  game.frames(1);
  PlayService::UnlockAchievement("first_blood");
  PlayService::IncrementAchievement("exterminator", 3);
  PlayService::ShowAchievementsUI();
  PlayService::ShowLeaderboardsUI();
  play->ShowLeaderBoard();
  EXPECT_TRUE(game.services->scores.empty());
  EXPECT_EQ(game.services->progress,
            (std::vector<std::pair<std::string, double>>{{"first_blood", 100.0}}));
  EXPECT_EQ(game.services->increments,
            (std::vector<std::pair<std::string, int>>{{"exterminator", 3}}));
  EXPECT_EQ(game.services->screens, 3);
}

TEST(PlayService, WithoutAClientProgressStaysOnTheDevice) {
  Game game;
  // Replaces the client the fixture provided, and must come before the menu starts and looks for
  // one.
  game.engine->provide<GameServices>(nullptr);
  game.startMenu();
  game.frames();
  EXPECT_EQ(game.local(), "0");
  EXPECT_TRUE(game.log.contains("no game-services client"));
  SubmitManager* submit = game.startLevel();
  game.frames(1);
  game.endGame(submit, 70);
  // Saving writes both fields, so the one-field "0" becomes "70|0".
  EXPECT_EQ(game.local(), "70|0");
}

}  // namespace
}  // namespace sky
