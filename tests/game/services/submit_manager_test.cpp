// SubmitManager at the end of a game, and the return to the main menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/services/game_fixture.h"

namespace sky {
namespace {

using sky::testing::Game;

// Drops the leaderboard ids and keeps the scores in call order, so a test can compare the whole
// list at once.
std::vector<std::int64_t> reported(const Game& game) {
  std::vector<std::int64_t> out;
  for (auto& [board, score] : game.services->scores) out.push_back(score);
  return out;
}

// A game signed in and merged (the device's first merge already done), then in the level.
struct InLevel {
  // Local and cloud records start out equal, so a difference between them later comes from what
  // the test does.
  explicit InLevel(const std::string& record, ServicesFaults faults = {})
      : game({.faults = faults, .localRecord = record, .isFirstTime = 0, .cloudRecord = record}) {
    game.startMenu();
    game.frames();
    submit = game.startLevel();
    game.frames(1);
    // Coming through the menu can itself report the high score. Clearing the scores and the log
    // here leaves only what happens in the level.
    game.services->scores.clear();
    game.log.clear();
  }
  Game game;
  // Points into the level scene, so it must not be used once another scene is loaded.
  SubmitManager* submit = nullptr;
};

// 450 beats the stored 300, so the variable, the local record and the cloud record all change. The
// second field stays 2.
TEST(SubmitManager, ANewHighScoreIsReportedRaisedAndSavedToBothCopies) {
  InLevel level("300|2");
  level.game.endGame(level.submit, 450);
  EXPECT_EQ(reported(level.game), std::vector<std::int64_t>{450});
  EXPECT_TRUE(level.game.log.contains("New Score:   450"));
  EXPECT_TRUE(level.game.log.contains("New Score is bigger than Highscore in cloud"));
  EXPECT_TRUE(level.game.log.contains("Posted new score to leaderBoard"));
  EXPECT_EQ(CloudVariables::Highscore, 450);
  EXPECT_EQ(level.game.local(), "450|2");
  EXPECT_EQ(level.game.cloud->read()->first, "450|2");
}

struct EndCase {
  const char* what;
  int points;
};

// The comparison is strict: 300 against 300 is reported like any other score but causes no save.
TEST(SubmitManager, ScoresThatDoNotBeatTheHighScoreAreReportedButNotSaved) {
  const EndCase cases[] = {{"equal to the high score", 300}, {"zero", 0}, {"negative", -5}};
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs a fresh game, because CloudVariables is class-wide and would otherwise carry
    // values over.
    InLevel level("300|2");
    // The version would reveal a commit that wrote the same text again, which comparing the
    // records could not.
    auto versionBefore = level.game.cloud->read()->second;
    level.game.endGame(level.submit, c.points);
    EXPECT_EQ(reported(level.game), std::vector<std::int64_t>{c.points});
    EXPECT_EQ(CloudVariables::Highscore, 300);
    EXPECT_FALSE(level.game.log.contains("SaveGame and SaveLocal"));
    EXPECT_FALSE(level.game.log.contains("bigger than Highscore"));
    EXPECT_EQ(level.game.local(), "300|2");
    EXPECT_EQ(level.game.cloud->read()->second, versionBefore);
  }
}

// 100 beats 10 and is saved, then 50 does not beat 100. Both are reported, and the record ends as
// 100|1.
TEST(SubmitManager, TwoGameEndsInOneRunReportTheirOwnScores) {
  InLevel level("10|1");
  level.game.endGame(level.submit, 100);
  level.game.endGame(level.submit, 50);
  EXPECT_EQ(reported(level.game), (std::vector<std::int64_t>{100, 50}));
  EXPECT_EQ(level.game.count("Posted new score to leaderBoard"), 2);
  EXPECT_EQ(level.game.local(), "100|1");
}

TEST(SubmitManager, SignedOutTheScoreIsStillPassedToTheClientAndSavedLocally) {
  ServicesFaults refused;
  // With sign-in refused, the score is still handed to the client, but no commit may be attempted.
  // Only the local record moves from 10 to 20.
  refused.signInRefused = true;
  InLevel level("10|1", refused);
  level.game.endGame(level.submit, 20);
  EXPECT_EQ(reported(level.game), std::vector<std::int64_t>{20});
  EXPECT_TRUE(level.game.log.contains("Unable to post new score to leaderBoard"));
  EXPECT_EQ(level.game.local(), "20|1");
  EXPECT_TRUE(level.game.services->commits.empty());
}

TEST(SubmitManager, BeforeTheMergeHasFinishedOnlyTheLocalRecordChanges) {
  ServicesFaults slow;
  // Replies take so long that three menu frames end well before sign-in does, which puts the score
  // submission ahead of the merge.
  slow.slowFrames = 30;
  Game game({.faults = slow, .localRecord = "10|1", .isFirstTime = 1, .cloudRecord = "10|1"});
  game.startMenu();
  game.frames(3);  // sign-in is still on its way
  SubmitManager* submit = game.startLevel();
  game.frames(1);
  game.score->score = 60;
  submit->SubmitScore();
  EXPECT_EQ(game.local(), "60|1");
  game.frames(200);  // the sign-in and the first merge complete meanwhile
  EXPECT_TRUE(PlayService::Instance()->isCloudDataLoaded());
  EXPECT_TRUE(game.services->commits.empty()) << "the first merge never writes the cloud";
  EXPECT_EQ(game.cloud->read()->first, "10|1");
  // The merge meets a local 60 and a cloud 10 and must not lower the local score.
  EXPECT_EQ(game.local(), "60|1");
}

TEST(SubmitManager, BackInTheMenuTheRaisedHighScoreIsPushedAndReportedAgain) {
  InLevel level("300|2");
  // The fault is set only after the setup has finished, so it hits the commit at the end of the
  // game and not the sign-in or the cloud read.
  level.game.backend->setFaults({.commitFails = RequestStatus::TimeoutError});
  level.game.endGame(level.submit, 450);  // saved locally; the cloud commit fails
  EXPECT_EQ(level.game.cloud->read()->first, "300|2");
  // Commits must work again before the menu starts, since that is where the retry happens.
  level.game.backend->setFaults({});

  // The end of the game already reported 450. Without this the second report could not be told
  // from the first.
  level.game.services->scores.clear();
  level.game.startMenu();  // a new PlayService: a new sign-in and cloud read
  level.game.frames();
  EXPECT_EQ(reported(level.game), std::vector<std::int64_t>{450});
  EXPECT_EQ(level.game.cloud->read()->first, "450|2");
  EXPECT_EQ(level.game.highScore->text, "450");
}

TEST(SubmitManager, AMissingScoreCounterIsASceneErrorAndNothingIsReported) {
  Game game;
  game.startMenu();
  game.frames();
  // The level is built by hand with a SubmitManager alone, so its search for the score counter has
  // to fail.
  auto scene = game.engine->createScene("scene_01");
  SubmitManager* submit = scene->createObject("GameManager")->addComponent<SubmitManager>();
  game.engine->switchScene(std::move(scene));
  // The missing counter must end in a logged error, with no score of zero sent in its place.
  submit->SubmitScore();
  EXPECT_TRUE(game.log.contains("scene error: no ScoreManager"));
  EXPECT_TRUE(game.services->scores.empty());
}

}  // namespace
}  // namespace sky
