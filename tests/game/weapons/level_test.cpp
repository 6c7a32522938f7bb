// scene_01 with its combat pieces: the mode button drives the selector, the cockroaches of
// the first waves stand on the navigation mesh, and a kill shows on the score label.
#include <gtest/gtest.h>

#include "engine/nav/nav_components.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "game/enemies/enemy_health.h"
#include "game/weapons/shooting_mod.h"
#include "tests/game/weapons/combat_world.h"

namespace sky::test {
namespace {

struct LevelTest : ::testing::Test {
  CombatWorld world;
  void SetUp() override {
    std::string err;
    auto scene = world.app.scenes->loader().build("scene_01", err);
    ASSERT_TRUE(scene) << err;
    world.app.engine.switchScene(std::move(scene));
    world.frames(2);
  }
};

TEST_F(LevelTest, TheModeButtonCyclesTheSelector) {
  auto* selector = world.scene().findComponent<ShootingMod>();
  auto* button = world.get<Button>("ModButton");
  ASSERT_TRUE(selector && button);
  button->click();
  EXPECT_EQ(selector->mod, ShootingMod::HOMING_MISSILE_ON);
  EXPECT_EQ(world.get<Text>("ShotModMessage")->text, "Missiles");
}

TEST_F(LevelTest, TheCockroachesStandOnTheMeshAndAKillScores) {
  ASSERT_TRUE(world.stepUntil([&] { return world.all<Enemy_Health>().size() >= 5; }, 2500));
  std::vector<Enemy_Health*> roaches = world.all<Enemy_Health>();
  for (Enemy_Health* e : roaches) {
    EXPECT_TRUE(e->nav && e->nav->isOnNavMesh()) << e->gameObject().name();
    EXPECT_FALSE(e->isDead);
  }
  roaches[0]->TakeDamage(120);
  EXPECT_EQ(world.scene().findWithTag(Tags::SCORE_MANAGER)->getComponent<Text>()->text,
            "Score:  10");
}

}  // namespace
}  // namespace sky::test
