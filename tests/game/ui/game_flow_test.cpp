// The menus and the flow of a game, headless: quality and sound settings, the main menu with
// its loading screen and panels, the pause panel, the test panel and the HUD helpers.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/storage/data_folder.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "game/helicopter/helicopter_health.h"
#include "game/ui/fps_counter.h"
#include "game/ui/graphics.h"
#include "game/ui/options.h"
#include "game/ui/pause_manager.h"
#include "game/ui/play.h"
#include "game/ui/sounds_manager.h"
#include "game/ui/test_panel.h"
#include "tests/game/ui/game_flow_world.h"
#include "tests/support/as_ordinary_user.h"

namespace sky::test {

namespace {

// The start value of 1 is one that no test expects, so a parameter the mixer does not set makes
// the comparison fail.
float level(Engine& e, const char* param) {
  float dB = 1;
  masterMixerOf(e)->getFloat(param, &dB);
  return dB;
}

// This and hidden need all three properties to agree and are both false for a null or half-shown
// group. A negated shown is therefore not the same as hidden: a visible but inert panel is
// neither.
bool shown(CanvasGroup* g) { return g && g->alpha == 1 && g->interactable && g->blocksRaycasts; }
bool hidden(CanvasGroup* g) { return g && g->alpha == 0 && !g->interactable && !g->blocksRaycasts; }

}  // namespace

// ---- graphics and sound settings ----

TEST(Graphics, FirstStartAppliesLevelOneAndStoresIt) {
  GameWorld w("Main_Menu");
  ASSERT_EQ(w.error, "");
  w.frames(2);
  EXPECT_EQ(w.engine().quality.level(), 1);
  // The fallback of -1 tells a stored 1 apart from a setting that was never written.
  EXPECT_EQ(w.app->settings->getInt("Quality Index", -1), 1);
  EXPECT_EQ(w.get<Dropdown>("QualityDropDown")->value, 1);
  EXPECT_EQ(w.get<Dropdown>("QualityDropDown")->options, w.engine().quality.names());
  EXPECT_TRUE(hidden(w.get<CanvasGroup>("GraphicsPanel")));
}

// Levels run from 0 to 4, so 9 becomes 4 and -5 becomes 0. The setting and the list must hold the
// corrected value too, not just the engine.
TEST(Graphics, StoredLevelsAreAppliedAsTheyAreAndOutOfRangeOnesClamped) {
  struct Case {
    int stored, applied;
  } cases[] = {{0, 0}, {3, 3}, {4, 4}, {9, 4}, {-5, 0}};
  for (auto c : cases) {
    // A new folder for each case keeps the level stored by one from reaching the next.
    sky::testing::TempFolder data;
    {
      GameWorld first("Main_Menu", data.path());
      // The first world serves only to write the setting. Its scope ends before the second world
      // opens the same folder.
      first.app->settings->setInt("Quality Index", c.stored);
    }
    GameWorld w("Main_Menu", data.path());
    w.frames(1);
    EXPECT_EQ(w.engine().quality.level(), c.applied) << c.stored;
    EXPECT_EQ(w.app->settings->getInt("Quality Index", -1), c.applied) << c.stored;
    EXPECT_EQ(w.get<Dropdown>("QualityDropDown")->value, c.applied) << c.stored;
  }
}

TEST(Graphics, ChoosingInTheListAppliesAtOnceAndPersists) {
  sky::testing::TempFolder data;
  {
    GameWorld w("Main_Menu", data.path());
    w.frames(1);
    // Nothing else is called after the choice, so setting the value must both apply the level and
    // store it.
    w.get<Dropdown>("QualityDropDown")->setValue(4);
    EXPECT_EQ(w.engine().quality.level(), 4);
  }
  // The data folder is all that the two worlds share, so level 4 can only come from the stored
  // setting.
  GameWorld again("Main_Menu", data.path());
  again.frames(1);
  EXPECT_EQ(again.engine().quality.level(), 4);
  EXPECT_EQ(again.engine().quality.current().name, "Ultra");
}

TEST(SoundsManager, SlidersSetTheirLevelsAndTheMenuTurnsTheMasterBackOn) {
  GameWorld w("Main_Menu");
  w.frames(1);
  Engine& e = w.engine();
  masterMixerOf(e)->setFloat("MasterVolume", -80);  // left so by a quit from the pause panel
  w.get<Slider>("EffectsSlider")->setValue(-20);
  // -35.5 has an exact float representation, so the comparisons below need no tolerance.
  w.get<Slider>("MusicSlider")->setValue(-35.5f);
  EXPECT_EQ(level(e, "FXVolume"), -20);
  EXPECT_EQ(level(e, "MusicVolume"), -35.5f);
  // Reloading the menu replaces the scene but not the engine, so the mixer keeps its levels. Only
  // the master is set back, from -80 to 0.
  w.app->scenes->loadScene("Main_Menu");
  w.frames(1);
  EXPECT_EQ(level(e, "MasterVolume"), 0);
  EXPECT_EQ(level(e, "MusicVolume"), -35.5f);  // levels are not reset, nor stored
}

TEST(MainMenuSoundsManager, TheMenuMusicLoopsOnTheMusicGroup) {
  GameWorld w("Main_Menu");
  w.frames(2);
  auto* music = w.get<AudioSource>("MenuMusic");
  ASSERT_NE(music, nullptr);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_TRUE(music->loop());
  EXPECT_EQ(music->output(), "Music");
  ASSERT_NE(music->clip(), nullptr);
  // 540 frames at sixty a second are 9 s, so a clip that did not loop would have stopped by now.
  w.frames(60 * 9);  // past the 8 s clip
  EXPECT_TRUE(music->isPlaying());
}

// ---- the main menu ----

TEST(Options, ThePanelIsHiddenAtEveryReturnToTheMenu) {
  GameWorld w("Main_Menu");
  w.frames(1);
  auto* panel = w.get<CanvasGroup>("OptionsPanel");
  EXPECT_TRUE(hidden(panel));
  w.get<Button>("OptionsButton")->click();
  EXPECT_TRUE(shown(w.get<CanvasGroup>("OptionsPanel")));
  EXPECT_TRUE(shown(w.get<CanvasGroup>("GraphicsPanel")));
  w.app->scenes->loadScene("Main_Menu");
  w.frames(2);
  // The group is looked up again because the reload built a new scene, and the earlier pointer
  // belongs to the old one.
  EXPECT_TRUE(hidden(w.get<CanvasGroup>("OptionsPanel")));
}

// A settings file the player cannot write: the options panel says so; a writable one says
// nothing.
TEST(Options, ThePanelTellsThePlayerWhenSettingsCannotBeSaved) {
  namespace fs = std::filesystem;
  sky::testing::TempFolder data;
  {
    GameWorld w("Main_Menu", data.path());
    w.frames(1);
    ASSERT_NE(w.get<Text>("SettingsNotice"), nullptr);
    EXPECT_EQ(w.get<Text>("SettingsNotice")->text, "");
    // Written while the file is still writable, so the later read-only run has a choice other than
    // the default of 1 to find.
    w.app->settings->setInt("Quality Index", 2);
  }
  fs::permissions(settingsPath(data.path()),
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // The folder itself is opened to everyone, so that the user switched to below can reach the file
  // and only the file is read-only.
  fs::permissions(data.path(), fs::perms::all);
  // Root ignores permission bits, so the test has to run as an ordinary user or be skipped. Locals
  // are destroyed in reverse order: the world goes first, then this object, then the folder.
  sky::testing::AsOrdinaryUser user;
  if (!user.ok()) GTEST_SKIP() << "cannot drop root to test permissions";
  GameWorld w("Main_Menu", data.path());
  ASSERT_EQ(w.error, "");
  w.frames(1);
  ASSERT_TRUE(w.app->settings->readOnly());
  EXPECT_EQ(w.engine().quality.level(), 2) << "the stored choice is still used";
  Text* notice = w.get<Text>("SettingsNotice");
  // The notice is a child of the options panel itself and not of a tab panel, so switching tabs
  // does not hide it.
  EXPECT_EQ(notice->text, "Settings cannot be saved");
  // On the options panel: shown with it, whichever tab is open.
  EXPECT_EQ(notice->transform().parent(), &w.object("OptionsPanel")->transform());
  w.get<Button>("OptionsButton")->click();
  EXPECT_TRUE(shown(w.get<CanvasGroup>("OptionsPanel")));
}

// Opening a tab has to hide the one before it, and Escape closes the whole options panel from
// whichever tab is open.
TEST(Options, TheTabsShowOnePanelAtATimeAndEscapeClosesTheOptions) {
  GameWorld w("Main_Menu");
  w.frames(1);
  w.get<Button>("OptionsButton")->click();
  w.get<Button>("SoundTab")->click();
  EXPECT_TRUE(shown(w.get<CanvasGroup>("SoundPanel")));
  EXPECT_TRUE(hidden(w.get<CanvasGroup>("GraphicsPanel")));
  EXPECT_TRUE(hidden(w.get<CanvasGroup>("ControlsPanel")));
  w.get<Button>("ControlsTab")->click();
  EXPECT_TRUE(shown(w.get<CanvasGroup>("ControlsPanel")));
  EXPECT_TRUE(hidden(w.get<CanvasGroup>("SoundPanel")));
  w.tap("Escape");
  EXPECT_TRUE(hidden(w.get<CanvasGroup>("OptionsPanel")));
}

TEST(Play, TheBarIsFullFromPointEightSevenBeforeTheLevelActivates) {
  GameWorld w("Main_Menu");
  w.frames(1);
  // Starting from 0 shows that the click itself sets the three lives.
  csHellicopterHealth::currentLives = 0;
  w.get<Button>("PlayButton")->click();
  EXPECT_EQ(csHellicopterHealth::currentLives, 3);
  EXPECT_TRUE(hidden(w.get<CanvasGroup>("MenuPanel")));
  EXPECT_TRUE(w.object("LoadingScreen")->activeSelf());
  float last = -1;
  bool fullInTheMenu = false;
  // The limit of 30 frames keeps a load that never finishes from hanging the test.
  for (int i = 0; i < 30 && w.sceneName() == "Main_Menu"; ++i) {
    const float bar = w.get<Slider>("LoadingBar")->value;
    EXPECT_GE(bar, last);
    last = bar;
    // The bar is read before each step while the menu is still the current scene, so this catches
    // a full bar shown ahead of the level.
    fullInTheMenu |= bar == 1;
    w.frames(1);
  }
  EXPECT_TRUE(fullInTheMenu);
  EXPECT_EQ(w.sceneName(), "scene_01");
}

TEST(Play, ALoadDoneBeforeTheFirstCheckEndsTheRoutineAndTheMenuComesBack) {
  GameWorld w("Main_Menu");
  w.frames(1);
  // An unknown name makes the load end at once. The checks after LoadScreen run before any frame,
  // so the routine must have cleaned up within that call.
  w.get<Play>("PlayButton")->levelName = "no_such_level";
  w.get<Play>("PlayButton")->LoadScreen();
  EXPECT_EQ(w.get<Slider>("LoadingBar")->value, 0);  // never set
  EXPECT_TRUE(w.logged("unknown scene \"no_such_level\""));
  EXPECT_TRUE(shown(w.get<CanvasGroup>("MenuPanel")));
  EXPECT_FALSE(w.object("LoadingScreen")->activeSelf());
  // A routine left waiting on the failed load would be counted here.
  EXPECT_EQ(w.engine().scene().runningRoutineCount(), 0u);
  w.frames(3);
  EXPECT_EQ(w.sceneName(), "Main_Menu");
}

TEST(MainMenuManager, QuitAsksTheAppToEnd) {
  GameWorld w("Main_Menu");
  w.frames(1);
  w.get<Button>("QuitButton")->click();
  EXPECT_TRUE(w.engine().quitRequested());
}

// ---- the pause panel ----

struct LevelFlow : ::testing::Test {
  // From the menu, as a player comes: PlayService's class-wide instance then belongs to
  // this app (the score submission goes through it).
  static void SetUpTestSuite() {
    // One world serves all the tests of this fixture, in the order they are written. Each has to
    // leave the game running and unpaused for the next; the quit test ends in the menu and so has
    // to stay last.
    world = new GameWorld("Main_Menu");
    world->frames(2);
    world->app->scenes->loadScene("scene_01");
    world->frames(1);
  }
  static void TearDownTestSuite() {
    delete world;
    world = nullptr;
  }
  static GameWorld* world;
};
GameWorld* LevelFlow::world = nullptr;

TEST_F(LevelFlow, PauseThenResumeLeavesTheGameRunning) {
  GameWorld& w = *world;
  ASSERT_EQ(w.error, "");
  w.frames(2);
  auto* pause = w.get<PauseManager>("PauseCanvas");
  auto* hud = w.get<Canvas>("HUDCanvas");
  auto* pauseCanvas = w.get<Canvas>("PauseCanvas");
  auto* panel = w.get<CanvasGroup>("PausePanel");
  EXPECT_FALSE(pauseCanvas->enabled());
  EXPECT_TRUE(hidden(panel));

  // Pause is a toggle: this call stops the game and the second one below resumes it.
  pause->Pause();
  EXPECT_EQ(w.time().timeScale, 0);
  EXPECT_EQ(level(w.engine(), "MasterVolume"), -80);
  EXPECT_FALSE(hud->enabled());
  EXPECT_TRUE(pauseCanvas->enabled());
  EXPECT_TRUE(shown(panel));
  // With a time scale of 0 a frame adds nothing to the clock, so the two times can be compared
  // exactly.
  const double before = w.time().time;
  w.frames(10);
  EXPECT_EQ(w.time().time, before);  // the game's clock stands still

  pause->Pause();
  EXPECT_EQ(w.time().timeScale, 1);
  EXPECT_EQ(level(w.engine(), "MasterVolume"), 0);
  EXPECT_TRUE(hud->enabled());
  EXPECT_FALSE(pauseCanvas->enabled());
  EXPECT_TRUE(hidden(panel));
}

TEST_F(LevelFlow, EscapePAndFocusLossPauseAndTheKeysResume) {
  GameWorld& w = *world;
  auto* pause = w.get<PauseManager>("PauseCanvas");
  Input& input = w.app->input;
  // The test depends on the state left by the one before it, so it stops here if the game is still
  // paused.
  ASSERT_FALSE(pause->isPaused());
  w.tap("Escape");
  EXPECT_TRUE(pause->isPaused());
  w.tap("P");
  EXPECT_FALSE(pause->isPaused());
  // A lost focus pauses a running game and leaves a paused one paused.
  w.app->feedInput = [&] { input.focusLost = true; };
  w.frames(1);
  EXPECT_TRUE(pause->isPaused());
  // The focus is reported lost again in this frame. Treating it as a toggle, like the keys, would
  // resume the game here.
  w.frames(1);
  EXPECT_TRUE(pause->isPaused());
  w.app->feedInput = nullptr;
  w.app->feedInput = [&] { input.virtualInput.press("Pause"); };  // a game controller's Start
  w.frames(1);
  w.app->feedInput = nullptr;
  // The button state lives in the shared world, so it is released before later tests run.
  input.virtualInput.release("Pause");
  EXPECT_FALSE(pause->isPaused());
  EXPECT_EQ(w.time().timeScale, 1);
}

TEST_F(LevelFlow, HideShowHUDTwiceRestoresTheOpacity) {
  GameWorld& w = *world;
  auto* pause = w.get<PauseManager>("PauseCanvas");
  auto* group = w.get<CanvasGroup>("HUDCanvas");
  ASSERT_NE(group, nullptr);
  pause->HideShowHUD();
  EXPECT_EQ(group->alpha, 0);
  // Only the opacity changes; the display keeps taking input while it is invisible.
  EXPECT_TRUE(group->interactable);
  pause->HideShowHUD();
  EXPECT_EQ(group->alpha, 1);
}

TEST_F(LevelFlow, TheFpsLabelShowsTheLastRealFrameAndToggles) {
  GameWorld& w = *world;
  auto* test = w.get<sky::Test>("TestPanel");
  auto* label = w.get<Text>("FPSLabel");
  auto* group = w.get<CanvasGroup>("FPSLabel");
  EXPECT_TRUE(hidden(w.get<CanvasGroup>("TestPanel")));
  w.get<Button>("TestButton")->click();
  EXPECT_TRUE(shown(w.get<CanvasGroup>("TestPanel")));
  test->HideShowFPS();
  EXPECT_EQ(group->alpha, 1);
  w.time().timeScale = 0.5f;  // the rate is of real time
  // A real step of 0.016 s is 62.5 frames a second, shown as 62. Counting in game time, halved by
  // the time scale, would give 125.
  w.frames(1, 0.016);
  w.time().timeScale = 1;
  EXPECT_EQ(label->text, "FPS:  62");
  test->HideShowFPS();
  EXPECT_EQ(group->alpha, 0);
  EXPECT_FALSE(w.get<FPScounter>("FPSLabel")->enabled());
  // A running counter would now show 50 for the 0.02 s step.
  w.frames(1, 0.02);
  EXPECT_EQ(label->text, "FPS:  62");  // a stopped counter keeps its last text
}

TEST_F(LevelFlow, QuitFromTheOpenPanelLoadsTheMenuAfterFiveSecondsOfGameTime) {
  GameWorld& w = *world;
  auto* pause = w.get<PauseManager>("PauseCanvas");
  pause->Pause();
  pause->Quit();
  auto* panel = w.get<CanvasGroup>("PausePanel");
  // The wait counts game time, so quitting has to start the clock again; at a scale of 0 the five
  // seconds would never pass. The sound stays off meanwhile.
  EXPECT_EQ(w.time().timeScale, 1);
  EXPECT_EQ(level(w.engine(), "MasterVolume"), -80);
  EXPECT_EQ(panel->alpha, 1);  // still visible ...
  EXPECT_FALSE(panel->interactable);
  EXPECT_FALSE(panel->blocksRaycasts);  // ... but inert
  w.tap("Escape");
  EXPECT_TRUE(pause->isPaused()) << "the keys do nothing during the wait";
  // 296 frames are about 4.9 s, just short of the wait. Together with the key tap above, the three
  // frames that follow complete it.
  w.frames(60 * 5 - 4);
  EXPECT_EQ(w.sceneName(), "scene_01");
  w.frames(3);
  EXPECT_EQ(w.sceneName(), "Main_Menu");
  // The master level is set when the menu starts, so the new scene needs a frame first.
  w.frames(1);
  EXPECT_EQ(level(w.engine(), "MasterVolume"), 0);
}

// ---- lives: the menu's three and the test panel's hundred ----

TEST(Lives, WithoutResetLivesTheFirstDeathEndsTheGame) {
  // The count is class-wide and outlives each world, so a test has to set it itself. Entering the
  // level directly skips the play button, which would have set it to 3.
  csHellicopterHealth::currentLives = 0;  // program start
  GameWorld w("scene_01");
  w.frames(3);
  GameObject* heli = w.engine().scene().findWithTag("Player");
  ASSERT_NE(heli, nullptr);
  heli->getComponent<csHellicopterHealth>()->TakeDamage(1000);
  EXPECT_TRUE(w.logged("GameOver"));
}

TEST(Lives, AddingAHundredOnTheLastLifeMakesTheNextDeathRespawn) {
  // One life and a hundred more make 101, and the death below brings that to 100 without ending
  // the game.
  csHellicopterHealth::currentLives = 1;
  GameWorld w("scene_01");
  w.frames(3);
  w.get<sky::Test>("TestPanel")->Add100Lives();
  EXPECT_EQ(csHellicopterHealth::currentLives, 101);
  GameObject* heli = w.engine().scene().findWithTag("Player");
  ASSERT_NE(heli, nullptr);
  w.get<sky::Test>("TestPanel")->IlimitatedHealth();
  EXPECT_EQ(heli->getComponent<csHellicopterHealth>()->currentHealth, 1000000000.0f);
  // The damage has to exceed the raised health of 1000000000 and still fit a 32-bit int, whose
  // limit is 2147483647.
  heli->getComponent<csHellicopterHealth>()->TakeDamage(2000000000);
  EXPECT_FALSE(w.logged("GameOver"));
  EXPECT_EQ(csHellicopterHealth::currentLives, 100);
  // This flag is class-wide as well, so it is put back for worlds created later in the same
  // process.
  csHellicopterHealth::isDead = false;
}

}  // namespace sky::test
