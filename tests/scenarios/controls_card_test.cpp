// The "how to fly" card: on the first start of the level in the game's window it shows;
// once closed it stays closed on later starts, Show brings it back, and headless runs
// never show it by themselves.
#include "game/ui/controls_card.h"

#include <gtest/gtest.h>

#include "engine/app/app.h"
#include "engine/ui/canvas.h"
#include "game/game_registry.h"
#include "game/ui/pause_manager.h"
#include "tests/support/scenario.h"

namespace sky::test {

namespace {

struct Level {
  explicit Level(const std::string& data) : app(options(data)) {
    app.screen.interactive = true;  // as in the game's window
    EXPECT_EQ(app.start("scene_01"), "");
    for (int i = 0; i < 3; ++i) app.frame(1.0 / 60);
    GameObject* g = app.engine.scene().findByName("ControlsCard");
    card = g ? g->getComponent<ControlsCard>() : nullptr;
  }
  static AppOptions options(const std::string& data) {
    AppOptions o;
    o.dataDir = data;
    o.registerGame = registerGame;
    return o;
  }
  App app;
  ControlsCard* card = nullptr;
};

}  // namespace

TEST(ControlsCard, ShownOnceUntilClosedAndComesBackOnRequest) {
  TempDataDir data;
  {
    Level first(data.path());
    ASSERT_NE(first.card, nullptr);
    EXPECT_TRUE(first.card->isShown()) << "a new player sees it";
    first.card->Close();
    first.app.frame(1.0 / 60);
    EXPECT_FALSE(first.card->isShown());
  }
  Level later(data.path());
  ASSERT_NE(later.card, nullptr);
  EXPECT_FALSE(later.card->isShown()) << "seen once: not shown by itself again";
  later.card->Show();
  EXPECT_TRUE(later.card->isShown());
  later.card->Close();
  EXPECT_FALSE(later.card->isShown());
}

// The card and the pause agree on the game's clock: the card leaves it running, the pause
// stops it, closing the card behind the pause panel changes nothing, and resuming runs the
// game again (the pause toggles the clock from its own value, so a card that held it at 0
// would have been resumed to a stopped game, or paused to a running one).
TEST(ControlsCard, ThePauseAloneStopsTheClockWhileTheCardIsShown) {
  TempDataDir data;
  Level level(data.path());
  ASSERT_NE(level.card, nullptr);
  ASSERT_TRUE(level.card->isShown());
  GameObject* canvas = level.app.engine.scene().findByName("PauseCanvas");
  PauseManager* pause = canvas ? canvas->getComponent<PauseManager>() : nullptr;
  ASSERT_NE(pause, nullptr);
  Time& time = level.app.engine.time;
  EXPECT_EQ(time.timeScale, 1.0f) << "the card alone";
  pause->Pause();
  level.app.frame(1.0 / 60);
  EXPECT_EQ(time.timeScale, 0.0f);
  level.card->Close();
  level.app.frame(1.0 / 60);
  EXPECT_EQ(time.timeScale, 0.0f) << "closed behind the pause panel";
  pause->Pause();
  level.app.frame(1.0 / 60);
  EXPECT_EQ(time.timeScale, 1.0f) << "resumed";
  EXPECT_FALSE(pause->isPaused());
  // Shown again from the pause panel's help button, closed, resumed: running.
  pause->Pause();
  level.card->Show();
  level.card->Close();
  pause->Pause();
  level.app.frame(1.0 / 60);
  EXPECT_EQ(time.timeScale, 1.0f);
}

TEST(ControlsCard, HeadlessRunsNeverShowItByThemselves) {
  ScenarioResult r = [] {
    Scenario s;
    s.frames = 10;
    s.trace = {"name=ControlsCard:CanvasGroup.alpha"};
    return s.run();
  }();
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.last("name=ControlsCard:CanvasGroup.alpha"), 0.0);
}

}  // namespace sky::test
