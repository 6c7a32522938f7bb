// scene_01 with its combat pieces (scene_01_combat.json, merged where the level does not
// hold them yet): the mode button drives the selector, the cockroaches stand on the
// navigation mesh, and a kill shows on the score label.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/nav/nav_components.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "game/enemies/enemy_health.h"
#include "game/weapons/shooting_mod.h"
#include "tests/weapons/combat_world.h"

namespace sky::test {
namespace {

Json readJson(const std::string& path) {
  std::ifstream in(path);
  return Json::parse(in, nullptr, false);
}

// Adds `extra` to the list `into`: an object named like one already there gives it the
// components it lacks (by type) and, in the same way, its children; others are appended.
void merge(Json& into, const Json& extra) {
  for (const Json& o : extra) {
    Json* same = nullptr;
    for (Json& have : into)
      if (o.contains("name") && have.value("name", "") == o["name"]) same = &have;
    if (!same) {
      into.push_back(o);
      continue;
    }
    for (const Json& c : o.value("components", Json::array())) {
      bool present = false;
      for (const Json& h : (*same)["components"]) present |= h["type"] == c["type"];
      if (!present) (*same)["components"].push_back(c);
    }
    if (o.contains("children")) {
      if (!same->contains("children")) (*same)["children"] = Json::array();
      merge((*same)["children"], o["children"]);
    }
  }
}

struct LevelTest : ::testing::Test {
  CombatWorld world;
  void SetUp() override {
    Json level = readJson(world.app.scenes->loader().contentDir() + "/scenes/scene_01.json");
    Json combat = readJson("tests/weapons/scene_01_combat.json");
    ASSERT_FALSE(level.is_discarded() || combat.is_discarded());
    merge(level["objects"], combat["objects"]);
    std::string err;
    auto scene =
        world.app.scenes->loader().buildFromText(level.dump(), "scene_01.json", "scene_01", err);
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
  std::vector<Enemy_Health*> roaches = world.all<Enemy_Health>();
  ASSERT_GE(roaches.size(), 5u);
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
