// The "how to fly" card: on the first start of the level it shows and holds the game's
// time until closed; once closed it stays closed on later starts, and Show brings it back.
#include "game/ui/controls_card.h"

#include <gtest/gtest.h>

#include "engine/app/app.h"
#include "engine/ui/canvas.h"
#include "game/game_registry.h"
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

TEST(ControlsCard, ShownOnceHoldsTimeUntilClosedAndComesBackOnRequest) {
  TempDataDir data;
  {
    Level first(data.path());
    ASSERT_NE(first.card, nullptr);
    EXPECT_TRUE(first.card->isShown()) << "a new player sees it";
    EXPECT_EQ(first.app.engine.time.timeScale, 0.0f) << "and the game waits";
    first.card->Close();
    first.app.frame(1.0 / 60);
    EXPECT_FALSE(first.card->isShown());
    EXPECT_EQ(first.app.engine.time.timeScale, 1.0f);
  }
  Level later(data.path());
  ASSERT_NE(later.card, nullptr);
  EXPECT_FALSE(later.card->isShown()) << "seen once: not shown by itself again";
  EXPECT_EQ(later.app.engine.time.timeScale, 1.0f);
  later.card->Show();
  EXPECT_TRUE(later.card->isShown());
  later.card->Close();
  EXPECT_EQ(later.app.engine.time.timeScale, 1.0f);
}

}  // namespace sky::test
