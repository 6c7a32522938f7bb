// Enemy health in a small level run by the app's frame loop: damage and the three ways of
// ending, the score they give or do not give, the body's sinking and removal.
#include "game/enemies/enemy_health.h"

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/app/app.h"
#include "engine/nav/nav_components.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/graphics.h"
#include "game/enemies/enemy_registry.h"
#include "game/enemies/score_manager.h"
#include "game/foundation/identifiers.h"
#include "tests/support/scenario.h"

namespace sky::test {
namespace {

// The ground box is 1 high and centred at -0.5, so its top lies at height 0, where the enemies are
// placed.
const char* kLevel = R"({"objects": [
  {"name": "GameManager", "components": [{"type": "Layers"}]},
  {"name": "ScoreLabel", "tag": "ScoreManager", "layer": "UI",
   "components": [{"type": "Text", "text": "Score:  0"}, {"type": "ScoreManager"}]},
  {"name": "Ground", "layer": "Walkable Surface", "position": [0, -0.5, 0],
   "components": [{"type": "BoxCollider", "size": [200, 1, 200]}]}
]})";

// A cockroach-shaped enemy: the body on "Enemies", the first child on "AutoAim".
const char* kEnemy = R"({"name": "Roach", "layer": "Enemies",
  "components": [{"type": "Rigidbody", "isKinematic": true},
                 {"type": "BoxCollider", "size": [1, 1, 2], "center": [0, 0.5, 0]},
                 {"type": "NavMeshAgent"}, {"type": "Animator", "controller": "cockroach"},
                 {"type": "Enemy_Health"}],
  "children": [{"name": "AutoAimTarget", "layer": "AutoAim",
                "components": [{"type": "SphereCollider", "radius": 1, "isTrigger": true}]}]})";

void registerEnemies(Engine& engine) {
  registerFoundationIdentifiers(engine.registry);
  registerEnemyComponents(engine);
  if (!engine.registry.has("Rigidbody")) installPhysics(engine);  // until the app does
}

struct EnemyHealthTest : ::testing::Test {
  // Must stay above app, which is built from its path and must be destroyed before the directory
  // object.
  TempDataDir data;
  App app{options(data.path())};
  ScoreManager* score = nullptr;
  Text* label = nullptr;

  // Static because it runs while the fixture's members are still being initialised.
  static AppOptions options(const std::string& dir) {
    AppOptions o;
    o.dataDir = dir;
    o.registerGame = registerEnemies;
    return o;
  }
  // The level with `count` enemies "Roach0".."RoachN" of `startingHealth`; one frame run.
  void load(int count, int startingHealth = 100) {
    EXPECT_EQ(app.scenes->loader().loadProject(), "");
    Json level = Json::parse(kLevel);
    for (int i = 0; i < count; ++i) {
      Json e = Json::parse(kEnemy);
      e["name"] = "Roach" + std::to_string(i);
      // 3 units apart with bodies 1 wide, so neighbours do not touch.
      e["position"] = {3.0 * i, 0, 0};
      // Index 4 is Enemy_Health in kEnemy's component list; reordering that list would put the
      // value on another component.
      e["components"][4]["startingHealth"] = startingHealth;
      level["objects"].push_back(e);
    }
    std::string err;
    auto scene =
        app.scenes->loader().buildFromText(level.dump(), "enemy_test.json", "scene_01", err);
    // A failed assertion leaves only this function, not the calling test, so score and label are
    // then not set.
    ASSERT_TRUE(scene) << err;
    app.engine.switchScene(std::move(scene));
    frame();
    score = app.engine.scene().findComponent<ScoreManager>();
    label = app.engine.scene().findByName("ScoreLabel")->getComponent<Text>();
  }
  // Looks the enemy up by name on each call and gives null once the object is gone.
  Enemy_Health* roach(int i) {
    GameObject* g = app.engine.scene().findByName("Roach" + std::to_string(i));
    return g ? g->getComponent<Enemy_Health>() : nullptr;
  }
  Enemy_Health* spawn() {
    load(1);
    return roach(0);
  }
  void frame() { app.frame(0.02); }
  void seconds(double s) {
    // Adding 0.5 rounds to the nearest whole frame: 1.8 s is 90 frames even if the division lands
    // just below.
    for (int i = 0; i < static_cast<int>(s / 0.02 + 0.5); ++i) frame();
  }
};

TEST_F(EnemyHealthTest, HealthPercentage) {
  struct Case {
    int starting, current, percent;
  };
  // Whole-number percentages: 2 of 3 gives 66, cut off rather than rounded. A starting health of 0
  // gives 0 instead of a division by zero, and negative health stays negative.
  const Case cases[] = {{100, 37, 37}, {100, -5, -5}, {0, 50, 0}, {3, 2, 66}, {200, 100, 50}};
  for (const Case& c : cases) {
    Enemy_Health h;
    h.startingHealth = c.starting;
    h.currentHealth = c.current;
    EXPECT_EQ(h.GetHealthPercentage(), c.percent) << c.starting << "/" << c.current;
  }
}

TEST_F(EnemyHealthTest, ANonFatalHitSetsTheAngularDragToZero) {
  Enemy_Health* e = spawn();
  // A value other than zero, so that the reset by the hit can be seen.
  e->rb->setAngularDrag(0.7f);
  e->TakeDamage(30);
  EXPECT_EQ(e->currentHealth, 70);
  EXPECT_EQ(e->rb->angularDrag(), 0);
  EXPECT_FALSE(e->isDead);
  EXPECT_EQ(score->score, 0);
}

TEST_F(EnemyHealthTest, AHitFarBelowZeroScoresOnceAndLaterHitsChangeNothing) {
  Enemy_Health* e = spawn();
  e->TakeDamage(5000);
  EXPECT_TRUE(e->isDead);
  EXPECT_EQ(score->score, 10);
  EXPECT_EQ(score->levelKills, 1);
  // Serves as a marker: a hit that still had an effect would set it back to 0.
  e->rb->setAngularDrag(0.4f);
  e->TakeDamage(50);
  // Health is not clamped at zero; it stays at -4900, and the second hit takes nothing off.
  EXPECT_EQ(e->currentHealth, 100 - 5000);
  EXPECT_EQ(e->rb->angularDrag(), 0.4f);
  EXPECT_EQ(score->score, 10);
  EXPECT_EQ(score->levelKills, 1);
}

TEST_F(EnemyHealthTest, DeathAnimatesDisablesTheAgentAndSinksTheBodyAway) {
  Enemy_Health* e = spawn();
  GameObject* body = &e->gameObject();
  // The reference turns empty when the object is destroyed, so the end of the test can ask about
  // the enemy without touching a dead pointer.
  Ref<GameObject> roach = body->selfRef();
  GameObject* first =
      body->transform().child(0) ? &body->transform().child(0)->gameObject() : nullptr;
  ASSERT_TRUE(first);
  frame();
  e->TakeDamage(100);  // exactly to zero
  EXPECT_TRUE(e->isDead);
  EXPECT_EQ(first->layer(), Layers::defaultLayer);
  // Still set because no frame has run since the hit; the animator takes it in its next step.
  EXPECT_TRUE(e->anim->isTriggerSet("die"));
  EXPECT_FALSE(e->nav->enabled());
  // Solid at first, so the body lies on the ground until the sinking begins.
  EXPECT_FALSE(e->collider->isTrigger());
  seconds(10.1);
  ASSERT_TRUE(roach);
  EXPECT_TRUE(e->collider->isTrigger());  // no longer rests on the ground
  // 11.9 s after the hit the body still exists; the 0.2 s below carry it past 12 s.
  seconds(1.8);
  EXPECT_TRUE(roach);
  seconds(0.2);
  EXPECT_FALSE(roach);  // 12 s after the fatal hit
}

TEST_F(EnemyHealthTest, CollisionedAndKillGiveNoScore) {
  load(2);
  Enemy_Health* exploded = roach(0);
  Enemy_Health* removed = roach(1);
  Ref<GameObject> explodedRef = exploded->gameObject().selfRef();
  Ref<GameObject> removedRef = removed->gameObject().selfRef();
  exploded->rb->setAngularDrag(0.5f);
  exploded->Collisioned();
  removed->Kill();
  EXPECT_TRUE(exploded->isDead);
  // Reading the killed enemy is still allowed here, because its object goes only at the end of the
  // frame.
  EXPECT_TRUE(removed->isDead);
  EXPECT_EQ(exploded->rb->angularDrag(), 0);
  EXPECT_TRUE(exploded->nav->enabled());  // left to the flying cockroach
  frame();
  EXPECT_TRUE(explodedRef);
  EXPECT_FALSE(removedRef);  // at once, at the end of the frame
  EXPECT_EQ(score->score, 0);
  EXPECT_EQ(score->levelKills, 0);
  exploded->TakeDamage(500);  // dead already: no score
  EXPECT_EQ(score->score, 0);
}

TEST_F(EnemyHealthTest, SevenKillsWorthTenShowSeventy) {
  load(7);
  // Each hit of 120 kills an enemy of 100 outright, and the excess earns nothing: 7 times 10 is
  // 70. No frame runs before the check, so the label's text must change during the hit itself.
  for (int i = 0; i < 7; ++i) roach(i)->TakeDamage(120);
  EXPECT_EQ(label->text, "Score:  70");
  EXPECT_EQ(score->levelKills, 7);
}

}  // namespace
}  // namespace sky::test
