// GameServicesScreens on its own: rows from the embedded client's replies, the player's own
// entry, achievement states, failures, and replies that arrive after the screen changed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/services/embedded_game_services.h"
#include "engine/services/embedded_store.h"
#include "engine/services/game_services_pump.h"
#include "engine/services/null_game_services.h"
#include "game/services/game_services_screens.h"
#include "game/services/gpgs_ids.h"
#include "tests/support/temp_folder.h"

namespace sky {
namespace {

using sky::testing::TempFolder;

// A scene with one overlay of `rows` rows, fed by `client` through the frame loop's pump.
class Overlay {
 public:
  // The client is provided to the engine before the scene is made, and the pump is added as a
  // system so that replies are delivered by stepping frames. The client and log are held by
  // reference and must outlive the overlay.
  Overlay(GameServices& client, Log& log, int rows) : pump_(client), engine_(log) {
    engine_.provide<GameServices>(&client);
    engine_.addSystem(&pump_);
    auto scene = engine_.createScene("Overlay");
    GameObject* root = scene->createObject("ServicesScreen");
    group = root->addComponent<CanvasGroup>();
    screens = root->addComponent<GameServicesScreens>();
    // The lambda uses the local scene pointer, so every label has to be made before the scene is
    // moved into the engine.
    auto label = [&](const std::string& name) {
      Text* t = scene->createObject(name, &root->transform())->addComponent<Text>();
      return t;
    };
    title = label("Title");
    status = label("Status");
    entry = label("Entry");
    screens->title = title->selfRef<Text>();
    screens->statusText = status->selfRef<Text>();
    screens->playerEntryText = entry->selfRef<Text>();
    // Each row gets three texts in the order rank, player, score. The same index i then addresses
    // one row in cells and in the three lists of the component.
    for (int i = 0; i < rows; ++i) {
      std::vector<Text*> row;
      for (const char* column : {"Rank", "Player", "Score"}) row.push_back(label(column));
      cells.push_back(row);
      screens->rankTexts.push_back(row[0]->selfRef<Text>());
      screens->playerTexts.push_back(row[1]->selfRef<Text>());
      screens->scoreTexts.push_back(row[2]->selfRef<Text>());
    }
    // From here the engine holds the scene, and the raw pointers kept in this class point into it.
    engine_.switchScene(std::move(scene));
  }
  // Three frames leave room for a request to be taken, answered and shown; tests that look at a
  // step in between pass 1.
  void frames(int n = 3) {
    for (int i = 0; i < n; ++i) engine_.stepFrame(0.02);
  }
  // Row `i` as "rank|player|score".
  std::string row(int i) const {
    return cells[i][0]->text + "|" + cells[i][1]->text + "|" + cells[i][2]->text;
  }
  // Only the player column is examined, since its colour stands for the whole row here.
  bool highlighted(int i) const { return cells[i][1]->colour == screens->highlightColour; }

  GameServicesScreens* screens = nullptr;
  CanvasGroup* group = nullptr;
  Text *title = nullptr, *status = nullptr, *entry = nullptr;
  std::vector<std::vector<Text*>> cells;

 private:
  // The engine holds the address of the pump, so the pump is declared first and thus destroyed
  // after the engine.
  GameServicesPump pump_;
  Engine engine_;
};

// The embedded client signed in as "player" on a store of its own.
struct SignedIn {
  // The folder and the log are declared before the client because its initializer uses both.
  // Authentication is only requested by the call; the pump that follows lets it complete, so tests
  // start signed in.
  explicit SignedIn(std::vector<AchievementDefinition> achievements = {})
      : client({.path = dir.file("services.db"), .achievements = std::move(achievements)}, log) {
    client.initialize({});
    client.activate();
    client.authenticate(nullptr);
    client.pump();
  }
  // Scores of other players, written as their own devices would.
  void seed(const std::string& id, const std::string& name, std::vector<std::int64_t> scores) {
    // This second store opens the same file as the client, so the scores are found there without
    // passing through the client. It closes when the function returns.
    EmbeddedStore store(dir.file("services.db"), log);
    store.savePlayer(id, name);
    for (std::int64_t s : scores) store.addScore(GPGSIds::leaderboard_highscore, id, s);
  }
  TempFolder dir;
  Log log;
  EmbeddedGameServices client;
};

// Follows a request through the frames: hidden at first, then shown with a loading text, then
// filled by the reply. With an empty store the reply clears the loading text and leaves the rows
// blank.
TEST(GameServicesScreens, StartsHiddenAndShowsTheClientsRequest) {
  SignedIn services;
  Overlay overlay(services.client, services.log, 2);
  overlay.frames(1);
  EXPECT_FALSE(overlay.screens->isShown());
  EXPECT_FALSE(overlay.group->blocksRaycasts);
  EXPECT_EQ(overlay.group->alpha, 0.0f);

  services.client.showLeaderboards();
  overlay.frames(1);  // the request is answered in this frame's pump, taken in its step
  EXPECT_EQ(overlay.screens->shownScreen(), ServicesScreen::Leaderboards);
  EXPECT_EQ(overlay.group->alpha, 1.0f);
  EXPECT_TRUE(overlay.group->interactable);
  EXPECT_EQ(overlay.title->text, "Leaderboard");
  EXPECT_EQ(overlay.status->text, "Loading...") << "the scores come a frame later";
  overlay.frames(1);
  EXPECT_EQ(overlay.status->text, "No scores yet");
  EXPECT_EQ(overlay.row(0), "||");
}

TEST(GameServicesScreens, LeaderboardRowsInRankOrderAndThePlayersOwnEntry) {
  SignedIn services;
  services.seed("ace", "Ace", {1200});
  services.seed("bo", "Bo", {400, 700});  // only a player's best counts
  services.seed("cy", "", {100});         // no name: shown by id
  services.client.reportScore(300, GPGSIds::leaderboard_highscore, nullptr);
  // The pump completes the report before the overlay asks for scores, so the 300 is already on the
  // board.
  services.client.pump();
  // Two rows for four players: Ace has 1200, Bo 700, the player 300 and Cy 100. The player is
  // third and falls outside the rows, which is why the separate entry text is filled.
  Overlay overlay(services.client, services.log, 2);

  overlay.screens->show(ServicesScreen::Leaderboards);
  overlay.frames();
  EXPECT_EQ(overlay.row(0), "1|Ace|1200");
  EXPECT_EQ(overlay.row(1), "2|Bo|700");
  EXPECT_FALSE(overlay.highlighted(0));
  EXPECT_EQ(overlay.entry->text, "Your rank: 3   Score: 300") << "ranked below the rows shown";
  EXPECT_EQ(overlay.status->text, "");

  services.client.reportScore(2000, GPGSIds::leaderboard_highscore, nullptr);
  // These frames let the new score reach the store; show is then called again to load the board
  // afresh.
  overlay.frames();
  overlay.screens->show(ServicesScreen::Leaderboards);
  overlay.frames();
  EXPECT_EQ(overlay.row(0), "1|Player|2000");
  EXPECT_TRUE(overlay.highlighted(0));
  EXPECT_EQ(overlay.row(1), "2|Ace|1200");
  EXPECT_FALSE(overlay.highlighted(1));
  EXPECT_EQ(overlay.entry->text, "") << "the player's row is on screen";

  services.seed("dee", "Dee", {50});
  services.seed("eve", "Eve", {2000});  // ties share a rank
  overlay.screens->show(ServicesScreen::Leaderboards);
  overlay.frames();
  // Eve and the player both have 2000. Only the rank prefix is compared, so the order within the
  // tie is left open.
  EXPECT_EQ(overlay.row(0).substr(0, 2), "1|");
  EXPECT_EQ(overlay.row(1).substr(0, 2), "1|");
}

TEST(GameServicesScreens, AchievementsShowTheirStateAndWhatDidNotFit) {
  // The last number of a definition is its step count. With 0 the state reads Locked or Unlocked,
  // while with 10 it reads as progress, such as 3 / 10.
  SignedIn services({{"first", "First flight", 0},
                     {"ace", "Ace pilot", 10},
                     {"survivor", "Survivor", 0},
                     {"veteran", "", 5}});
  services.client.reportAchievementProgress("first", 100.0, nullptr);
  services.client.incrementAchievement("ace", 3, nullptr);
  services.client.pump();
  // Four achievements meet three rows, so the status line has to report the one left over.
  Overlay overlay(services.client, services.log, 3);

  services.client.showAchievements();
  overlay.frames();
  EXPECT_EQ(overlay.title->text, "Achievements");
  // Achievements have no rank, so the first column stays empty.
  EXPECT_EQ(overlay.row(0), "|First flight|Unlocked");
  EXPECT_TRUE(overlay.highlighted(0));
  EXPECT_EQ(overlay.row(1), "|Ace pilot|3 / 10");
  EXPECT_FALSE(overlay.highlighted(1));
  EXPECT_EQ(overlay.row(2), "|Survivor|Locked");
  EXPECT_EQ(overlay.status->text, "and 1 more");
}

TEST(GameServicesScreens, AFailedLoadIsShownAndLogged) {
  Log log;
  // This client answers the load with AuthenticationError, which has to reach both the status line
  // and the log while the overlay stays open.
  NullGameServices client(log);
  client.activate();
  Overlay overlay(client, log, 2);
  overlay.screens->show(ServicesScreen::Leaderboards);
  overlay.frames();
  EXPECT_TRUE(overlay.screens->isShown()) << "the player closes it";
  EXPECT_EQ(overlay.status->text, "The leaderboard could not be loaded (AuthenticationError)");
  EXPECT_TRUE(log.contains("the leaderboard could not be loaded: AuthenticationError"));
  EXPECT_EQ(overlay.row(0), "||");
}

TEST(GameServicesScreens, RepliesToAClosedOrReplacedScreenAreDropped) {
  SignedIn services({{"first", "First flight", 0}});
  services.seed("ace", "Ace", {1200});
  Overlay overlay(services.client, services.log, 2);

  overlay.screens->show(ServicesScreen::Leaderboards);
  // No frame runs between show and Close, so the load is still unanswered when the screen closes.
  overlay.screens->Close();
  overlay.frames();
  EXPECT_FALSE(overlay.screens->isShown());
  EXPECT_EQ(overlay.group->alpha, 0.0f);
  EXPECT_EQ(overlay.row(0), "||") << "the scores came after the close";

  overlay.screens->show(ServicesScreen::Leaderboards);
  // Both requests are now outstanding. Only the reply for the second screen may fill the rows; a
  // late leaderboard reply would put Ace with a rank in the first one.
  overlay.screens->show(ServicesScreen::Achievements);
  overlay.frames();
  EXPECT_EQ(overlay.title->text, "Achievements");
  EXPECT_EQ(overlay.row(0), "|First flight|Locked");
  EXPECT_EQ(overlay.row(1), "||") << "no leaderboard row mixed in";
}

}  // namespace
}  // namespace sky
