// The score label: seven kills worth 10 read "Score:  70"; the label keeps the scene's
// text until the first kill.
#include "game/enemies/score_manager.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/ui/graphics.h"

namespace sky {
namespace {

TEST(ScoreManagerTest, SevenKillsWorthTenReadSeventy) {
  Log log;
  Engine engine{log};
  engine.switchScene(engine.createScene("scene_01"));
  GameObject* label = engine.scene().createObject("ScoreLabel");
  Text* text = label->addComponent<Text>();
  text->text = "Score:  0";
  auto* score = label->addComponent<ScoreManager>();
  EXPECT_EQ(text->text, "Score:  0");
  for (int i = 0; i < 7; ++i) score->IncreaseScore(10);
  EXPECT_EQ(score->score, 70);
  EXPECT_EQ(score->levelKills, 7);
  EXPECT_EQ(text->text, "Score:  70");
  score->IncreaseScore(12345);
  EXPECT_EQ(text->text, "Score:  12415");  // no digit grouping
}

}  // namespace
}  // namespace sky
