/*
 * Exercises leaderboards, achievements and screen requests through Device clients that keep their
 * data in a file in a temporary folder. The helpers ending in Now make one request, run one frame
 * and hand back what the callback delivered, so the tests read as if the calls were synchronous.
 * Devices opened on the same path share scores, and a second Device on that path plays the next
 * run of the game. Sign-in comes first wherever a request is meant to succeed.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/engine/services/device.h"
#include "tests/support/temp_folder.h"

namespace sky {
namespace {

using sky::testing::Device;
using sky::testing::TempFolder;

// The callback writes to a local by reference, so use this only with devices that answer within
// one frame. False means refused or not answered.
bool reportNow(Device& d, std::int64_t score, const std::string& board = "highscore") {
  bool ok = false;
  d->reportScore(score, board, [&](bool r) { ok = r; });
  d.frames(1);
  return ok;
}

LeaderboardScores scoresNow(Device& d, int maxEntries, const std::string& board = "highscore") {
  LeaderboardScores out;
  // Starts as a failure, so a callback that never runs fails the check below instead of passing as
  // an empty board.
  RequestStatus status = RequestStatus::InternalError;
  d->loadScores(board, maxEntries, [&](RequestStatus s, const LeaderboardScores& scores) {
    status = s;
    out = scores;
  });
  d.frames(1);
  EXPECT_EQ(status, RequestStatus::Success);
  return out;
}

TEST(Leaderboard, KeepsEveryScoreAndRanksEachPlayersBest) {
  TempFolder dir;
  std::string path = dir.file("services.db");
  Device ann(path, "ann"), bob(path, "bob"), cy(path, "cy");
  for (Device* d : {&ann, &bob, &cy}) ASSERT_TRUE(d->signIn());
  // A lower later score does not replace a player's best; 0 is a score like any other.
  for (std::int64_t s : {300, 0, 120}) EXPECT_TRUE(reportNow(ann, s));
  for (std::int64_t s : {50, 300}) EXPECT_TRUE(reportNow(bob, s));
  EXPECT_TRUE(reportNow(cy, 0));
  EXPECT_TRUE(reportNow(cy, 999, "other_board"));

  // Bests on this board are ann 300, bob 300 and cy 0; cy's 999 went to another board and must not
  // count here. Asking for two entries leaves cy out of the top.
  LeaderboardScores top = scoresNow(cy, 2);
  ASSERT_EQ(top.top.size(), 2u);
  EXPECT_EQ(top.top[0].playerId, "ann");
  EXPECT_EQ(top.top[0].playerName, "Name of ann");
  EXPECT_EQ(top.top[0].score, 300);
  EXPECT_EQ(top.top[0].rank, 1);
  EXPECT_EQ(top.top[1].playerId, "bob");
  EXPECT_EQ(top.top[1].rank, 1) << "equal bests share a rank";
  ASSERT_TRUE(top.playerEntry.has_value()) << "the player's own entry, outside the top";
  EXPECT_EQ(top.playerEntry->score, 0);
  // Two players are ahead of cy, so the shared rank 1 is followed by 3, not 2.
  EXPECT_EQ(top.playerEntry->rank, 3);
}

TEST(Leaderboard, ReportsAreRefusedWhileSignedOutOrWithoutABoard) {
  TempFolder dir;
  ServicesFaults refused;
  refused.signInRefused = true;
  Device out(dir.file("services.db"), "out", refused);
  EXPECT_FALSE(out.signIn());
  EXPECT_FALSE(reportNow(out, 10)) << "a signed-out player's score is not recorded";

  Device in(dir.file("services.db"), "in");
  ASSERT_TRUE(in.signIn());
  EXPECT_FALSE(reportNow(in, 10, ""));
  // Reads the file both devices use, so it also shows that the signed-out report of 10 left
  // nothing behind. An empty board is still a successful load.
  LeaderboardScores scores = scoresNow(in, 10);
  EXPECT_TRUE(scores.top.empty());
  EXPECT_FALSE(scores.playerEntry.has_value());
}

// Tests index the result by position: entry 0 is First Blood, entry 1 is the exterminator with its
// 50 steps.
std::vector<AchievementInfo> achievementsNow(Device& d) {
  std::vector<AchievementInfo> out;
  d->loadAchievements([&](RequestStatus s, const std::vector<AchievementInfo>& a) {
    EXPECT_EQ(s, RequestStatus::Success);
    out = a;
  });
  d.frames(1);
  return out;
}

bool incrementNow(Device& d, const std::string& id, int steps) {
  bool ok = false;
  d->incrementAchievement(id, steps, [&](bool r) { ok = r; });
  d.frames(1);
  return ok;
}

bool progressNow(Device& d, const std::string& id, double percent) {
  bool ok = false;
  d->reportAchievementProgress(id, percent, [&](bool r) { ok = r; });
  d.frames(1);
  return ok;
}

TEST(Achievements, IncrementsAddUpPersistAndUnlockAtTheTotal) {
  TempFolder dir;
  std::string path = dir.file("services.db");
  {
    // Destroyed at the end of the block, so the second client can know the steps only from the
    // file. 20 + 29 = 49, one short of unlocking.
    Device d(path);
    ASSERT_TRUE(d.signIn());
    EXPECT_TRUE(incrementNow(d, "exterminator", 20));
    EXPECT_TRUE(incrementNow(d, "exterminator", 29));
    std::vector<AchievementInfo> a = achievementsNow(d);
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[1].currentSteps, 49);
    EXPECT_EQ(a[1].state, AchievementState::Locked);
  }
  Device d(path);  // the next run
  ASSERT_TRUE(d.signIn());
  // 49 stored steps plus the largest 32-bit int would not fit in an int; the count has to stop at
  // 50.
  EXPECT_TRUE(incrementNow(d, "exterminator", 2147483647)) << "saturates, no overflow";
  std::vector<AchievementInfo> a = achievementsNow(d);
  EXPECT_EQ(a[1].currentSteps, 50);
  EXPECT_EQ(a[1].totalSteps, 50);
  EXPECT_EQ(a[1].state, AchievementState::Unlocked);
}

TEST(Achievements, ProgressUnlocksAtOneHundredPercentAndNeverGoesBack) {
  TempFolder dir;
  Device d(dir.file("services.db"));
  ASSERT_TRUE(d.signIn());
  EXPECT_TRUE(progressNow(d, "first_blood", 99.9));
  EXPECT_EQ(achievementsNow(d)[0].state, AchievementState::Locked);
  EXPECT_TRUE(progressNow(d, "first_blood", 100.0));
  EXPECT_TRUE(progressNow(d, "exterminator", 50.0));
  // 50% of 50 steps is 25. The later 10% would be 5, so it is accepted but changes nothing.
  EXPECT_TRUE(progressNow(d, "exterminator", 10.0));
  std::vector<AchievementInfo> a = achievementsNow(d);
  EXPECT_EQ(a[0].name, "First Blood");
  EXPECT_EQ(a[0].state, AchievementState::Unlocked);
  EXPECT_EQ(a[1].currentSteps, 25);
}

TEST(Achievements, UnknownOrMismatchedRequestsFail) {
  TempFolder dir;
  Device d(dir.file("services.db"));
  ASSERT_TRUE(d.signIn());
  EXPECT_FALSE(incrementNow(d, "no_such_thing", 1));
  EXPECT_FALSE(incrementNow(d, "first_blood", 1)) << "not incremental";
  EXPECT_FALSE(incrementNow(d, "exterminator", 0));
  EXPECT_FALSE(progressNow(d, "no_such_thing", 100.0));
  EXPECT_FALSE(progressNow(d, "first_blood", -1.0));
  // The refused increment of 0 must not have moved the count.
  EXPECT_EQ(achievementsNow(d)[1].currentSteps, 0);
}

TEST(ServicesScreens, ShowRequestsReachTheUiInALaterFrameOnce) {
  TempFolder dir;
  Device d(dir.file("services.db"));
  ASSERT_TRUE(d.signIn());
  d->showLeaderboards();
  EXPECT_FALSE(d->takeScreenRequest().has_value());
  d.frames(1);
  EXPECT_EQ(d->takeScreenRequest(), ServicesScreen::Leaderboards);
  // Taking a request clears it, so the UI opens the screen once.
  EXPECT_FALSE(d->takeScreenRequest().has_value());
  d->showAchievements();
  d.frames(1);
  EXPECT_EQ(d->takeScreenRequest(), ServicesScreen::Achievements);

  Device out(dir.file("services.db"));
  // Initialized and activated but not authenticated, so the missing sign-in is the one reason for
  // showing nothing.
  out->initialize({});
  out->activate();
  out->showAchievements();
  out.frames(1);
  EXPECT_FALSE(out->takeScreenRequest().has_value()) << "signed out: nothing to show";
}

}  // namespace
}  // namespace sky
