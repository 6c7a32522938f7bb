// The main menu as the player meets it, run headless through the real frame loop with the
// embedded game-services backend in a fresh data folder: progress shown after sign-in, the
// leaderboard and achievements overlays opened by the menu's buttons and closed by Escape
// or their button, and "Play" loading the level.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/core/environment.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/embedded_game_services.h"
#include "engine/services/embedded_store.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/settings_store.h"
#include "game/services/cloud_variables.h"
#include "game/services/gpgs_ids.h"
#include "game/services/play_service.h"
#include "tests/support/class_wide_fields.h"
#include "tests/support/scenario.h"

namespace sky {
namespace {

namespace fs = std::filesystem;
using test::Scenario;
using test::ScenarioResult;
using test::TempDataDir;

// Where the menu's buttons and the overlay's close button sit (1280x720).
constexpr float kPlay[] = {640, 330};
constexpr float kLeaderboard[] = {640, 246};
constexpr float kAchievements[] = {640, 162};
constexpr float kClose[] = {640, 128};  // over the achievements button, under the overlay

Json tap(long frame, const float (&at)[2]) {
  return Json::array(
      {{{"frame", frame}, {"pointer", "down"}, {"id", 1}, {"x", at[0]}, {"y", at[1]}},
       {{"frame", frame + 1}, {"pointer", "up"}, {"id", 1}, {"x", at[0]}, {"y", at[1]}}});
}
Json key(long frame, const char* name) {
  return Json::array({{{"frame", frame}, {"key", name}, {"state", "down"}},
                      {{"frame", frame + 1}, {"key", name}, {"state", "up"}}});
}
Json script(std::initializer_list<Json> parts) {
  Json all = Json::array();
  for (const Json& p : parts)
    for (const Json& step : p) all.push_back(step);
  return all;
}

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

const std::string kAlpha = "name=ServicesScreen:CanvasGroup.alpha";
const std::string kTitle = "name=ServicesScreenTitle:Text.text";
std::string cell(int row, const char* column) {
  return "name=Row" + std::to_string(row) + column + ":Text.text";
}

class MainMenuScenario : public ::testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  static void reset() { test::resetClassWideFields(); }
  // The progress record this device had before the run.
  void seedLocal(const std::string& record, int isFirstTime) {
    Log log;
    SettingsStore settings(settingsPath(data.path()), log);
    settings.setString("SaveGame", record);
    settings.setInt("IsFirstTime", isFirstTime);
  }
  // Best scores other players reported from their own devices.
  void seedScore(const std::string& id, const std::string& name, std::int64_t score) {
    Log log;
    EmbeddedStore store(embeddedServicesPath(data.path()), log);
    store.savePlayer(id, name);
    store.addScore(GPGSIds::leaderboard_highscore, id, score);
  }
  Scenario menu(Json steps, long frames, std::vector<std::string> trace) {
    Scenario s;
    s.scene = "Main_Menu";
    s.dataDir = data.path();
    s.frames = frames;
    s.script = std::move(steps);
    s.trace = std::move(trace);
    return s;
  }
  TempDataDir data;
};

TEST_F(MainMenuScenario, ShowsTheStoredProgressAndSignsIn) {
  seedLocal("950|3", 1);
  ScenarioResult r =
      menu(Json::array(), 15,
           {"name=HighScoreText:Text.text", "name=UnlockLevelsText:Text.text", kAlpha})
          .run();
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.at(0, "name=HighScoreText:Text.text"), "950") << "shown before the sign-in ends";
  EXPECT_TRUE(r.logged("We are authenticated."));
  EXPECT_TRUE(r.logged("LoadGame:   950:3"));
  EXPECT_EQ(r.last("name=HighScoreText:Text.text"), "950");
  EXPECT_EQ(r.last("name=UnlockLevelsText:Text.text"), "Unlock Levels Test:   3");
  EXPECT_EQ(r.last(kAlpha), 0.0) << "the overlay starts hidden";
}

TEST_F(MainMenuScenario, LeaderboardOverlayListsRanksAndClosesByEscapeOrItsButton) {
  seedScore("ace", "Ace", 1200);
  seedScore("bo", "Bo", 700);
  // The device is ahead of the empty cloud: the merge after sign-in reports 900.
  seedLocal("900|1", 0);
  ScenarioResult r =
      menu(
          script({tap(20, kLeaderboard), tap(32, kPlay), key(40, "Escape"),
                  Json::array({{{"frame", 50}, {"call", "PlayService:MainMenu.ShowLeaderboards"}}}),
                  tap(60, kClose)}),
          72,
          {kAlpha, kTitle, cell(1, "Rank"), cell(1, "Player"), cell(1, "Score"), cell(2, "Rank"),
           cell(2, "Player"), cell(2, "Score"), cell(3, "Player"), cell(3, "Score"),
           cell(4, "Player"), "name=PlayService:GameObject.active"})
          .run();
  ASSERT_EQ(r.error, "");
  ASSERT_TRUE(r.logged("Posted new score to leaderBoard"));
  EXPECT_EQ(r.at(19, kAlpha), 0.0);
  EXPECT_EQ(r.at(30, kAlpha), 1.0);
  EXPECT_EQ(r.at(30, kTitle), "Leaderboard");
  EXPECT_EQ(r.at(30, cell(1, "Rank")), "1");
  EXPECT_EQ(r.at(30, cell(1, "Player")), "Ace");
  EXPECT_EQ(r.at(30, cell(1, "Score")), "1200");
  EXPECT_EQ(r.at(30, cell(2, "Rank")), "2");
  EXPECT_EQ(r.at(30, cell(2, "Player")), "Player");
  EXPECT_EQ(r.at(30, cell(2, "Score")), "900");
  EXPECT_EQ(r.at(30, cell(3, "Player")), "Bo");
  EXPECT_EQ(r.at(30, cell(3, "Score")), "700");
  EXPECT_EQ(r.at(30, cell(4, "Player")), "");
  // A tap on "Play" through the overlay does not reach the menu.
  EXPECT_EQ(r.at(39, "name=PlayService:GameObject.active"), true);
  EXPECT_EQ(r.at(39, kAlpha), 1.0);
  EXPECT_EQ(r.at(40, kAlpha), 0.0) << "Escape closes it";
  EXPECT_EQ(r.at(55, kAlpha), 1.0) << "opened again";
  EXPECT_EQ(r.at(61, kAlpha), 0.0) << "the Close button";
  EXPECT_EQ(r.last(kAlpha), 0.0) << "the achievements button under Close was not pressed";
  EXPECT_EQ(r.last(kTitle), "Leaderboard");
}

TEST_F(MainMenuScenario, AchievementsButtonOpensTheAchievementsScreen) {
  ScenarioResult r =
      menu(tap(20, kAchievements), 30, {kAlpha, kTitle, "name=ServicesScreenStatus:Text.text"})
          .run();
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.last(kAlpha), 1.0);
  EXPECT_EQ(r.last(kTitle), "Achievements");
  EXPECT_EQ(r.last("name=ServicesScreenStatus:Text.text"), "No achievements yet")
      << "the game defines none";
}

TEST_F(MainMenuScenario, ASignedOutPlayerGetsNoScreens) {
  ScopedEnv faults("SKYSWAT_SERVICES_FAULTS", "signin-refused");
  ScenarioResult r =
      menu(script({tap(20, kLeaderboard), tap(25, kAchievements)}), 35, {kAlpha}).run();
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(r.logged("We're not authenticated"));
  EXPECT_TRUE(r.logged("the leaderboards screen needs a signed-in player"));
  EXPECT_TRUE(r.logged("the achievements screen needs a signed-in player"));
  EXPECT_EQ(r.last(kAlpha), 0.0);
}

// The level's file when this build registers every component it uses; otherwise a copy of
// the content folder in `folder` whose level is a bare stand-in, so the menu's part is
// still shown.
std::string contentWithALevel(const std::string& folder) {
  const std::string content = contentFolder("");
  {
    AppOptions options;
    options.dataDir = folder + "/probe-data";
    options.registerGame = registerGame;
    App app(options);
    std::string error;
    if (app.scenes->loader().loadProject().empty() && app.scenes->loader().build("scene_01", error))
      return content;
  }
  const fs::path copy = fs::path(folder) / "content";
  fs::copy(content, copy, fs::copy_options::recursive);
  std::ofstream(copy / "scenes" / "scene_01.json", std::ios::trunc)
      << R"({"objects": [{"name": "GameManager", "tag": "GameManager"}]})";
  return copy.string();
}

TEST_F(MainMenuScenario, PlayLoadsTheLevel) {
  TempDataDir folder;
  ScopedEnv content("SKYSWAT_CONTENT_DIR", contentWithALevel(folder.path()));
  ScenarioResult r =
      menu(tap(20, kPlay), 26,
           {"name=PlayService:GameObject.active", "tag=GameManager:GameObject.active"})
          .run();
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.at(20, "name=PlayService:GameObject.active"), true);
  EXPECT_EQ(r.at(20, "tag=GameManager:GameObject.active"), nullptr);
  EXPECT_EQ(r.last("name=PlayService:GameObject.active"), nullptr) << "the menu is gone";
  EXPECT_EQ(r.last("tag=GameManager:GameObject.active"), true);
  EXPECT_FALSE(r.logged("MainMenu:"));
}

// The line at the bottom of the menu says where the player is signed in, for each backend.
TEST(MainMenuServicesStatus, SaysWhetherAndWhereThePlayerIsSignedIn) {
  struct Case {
    std::string backend;
    std::string first, last;
  };
  const Case cases[] = {
      {"embedded", "Not signed in", "Signed in on this device"},
      {"none", "Online services off", "Online services off"},
      // No server listens on port 9 of loopback: the player plays on local data.
      {"http://127.0.0.1:9", "Not signed in: playing offline (127.0.0.1:9)",
       "Not signed in: playing offline (127.0.0.1:9)"},
  };
  for (const Case& c : cases) {
    ScopedEnv env("SKYSWAT_SERVICES", c.backend);
    test::Scenario s;
    s.scene = "Main_Menu";
    s.frames = 30;
    s.trace = {"name=ServicesStatusText:Text.text"};
    test::ScenarioResult r = s.run();
    ASSERT_EQ(r.error, "") << c.backend;
    EXPECT_EQ(r.at(0, s.trace[0]), c.first) << c.backend;
    EXPECT_EQ(r.last(s.trace[0]), c.last) << c.backend;
  }
}

}  // namespace
}  // namespace sky
