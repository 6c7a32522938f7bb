// The launcher and its missiles in a small level: the salvo rhythm and the alternating
// launch points, nothing launched at open sky, the homing missile's first 0.6 s, the
// corkscrew's own arithmetic, and what a blast does. The launcher stands at (0, 1, 0)
// looking along +z, with launch points 0 at x = -1 and 1 at x = +1.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/render/camera_component.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "game/enemies/enemy_health.h"
#include "game/weapons/homing_missile.h"
#include "game/weapons/missile_shooting.h"
#include "game/weapons/shooting_mod.h"
#include "tests/game/weapons/combat_world.h"

namespace sky {

struct HomingMissileTestAccess {
  static Vec3 curve(HomingMissile& m, Vec3 p) { return m.LaunchCurvesCalculation(p); }
  static float& radius(HomingMissile& m) { return m.radiusTurn; }
  static float& radiusStep(HomingMissile& m) { return m.radiusDecreasingValue; }
  static float& speed(HomingMissile& m) { return m.speedTurn; }
  static float& angle(HomingMissile& m) { return m.angleTurn; }
  static bool& positive(HomingMissile& m) { return m.isTurningPositive; }
};

namespace test {
namespace {

const char* kLauncher = R"(
  {"name": "Launcher", "position": [0, 1, 0],
   "components": [
     {"type": "AudioSource", "playOnAwake": false},
     {"type": "MissileShooting", "missile": {"template": "Missile"},
      "missileShootingPoints": [{"ref": "LaunchPoint0"}, {"ref": "LaunchPoint1"}]}],
   "children": [{"name": "LaunchPoint0", "position": [-1, 0, 0]},
                {"name": "LaunchPoint1", "position": [1, 0, 0]}]})";

const char* kWallAt20 = R"(,
  {"name": "Wall", "layer": "Shootable", "position": [0, 1, 21],
   "components": [{"type": "BoxCollider", "size": [40, 20, 2]}]})";

struct Launch {
  int frame;
  float x;  // where the missile was created
};

struct LauncherTest : ::testing::Test {
  CombatWorld world;
  MissileShooting* launcher = nullptr;
  std::vector<Launch> launches;
  std::vector<Ref<GameObject>> seen;
  int frame = 0;

  void load(const std::string& extra, int mod) {
    world.load(std::string(kLauncher) + extra);
    launcher = world.get<MissileShooting>("Launcher");
    ASSERT_TRUE(launcher);
    world.get<ShootingMod>("PlayerRespawn")->mod = mod;
  }
  // Steps `seconds`, noting each missile the frame it appears and where.
  void run(double seconds) {
    const int n = static_cast<int>(seconds / CombatWorld::kFrame + 0.5);
    for (int i = 0; i < n; ++i) {
      world.frame();
      ++frame;
      for (HomingMissile* m : world.all<HomingMissile>()) {
        bool known = false;
        for (auto& r : seen) known = known || r.get() == &m->gameObject();
        if (known) continue;
        seen.push_back(m->gameObject().selfRef());
        launches.push_back({frame, m->transform().position().x});
      }
    }
  }
};

TEST_F(LauncherTest, AStraightSalvoOfFourThenTheRefill) {
  load(kWallAt20, ShootingMod::HOMING_MISSILE_OFF);
  world.press("Fire1");
  run(12.0);
  ASSERT_GE(launches.size(), 5u);
  const float expectedX[] = {1, -1, 1, -1};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(launches[i].x, expectedX[i], 1e-3) << "launch " << i;
  for (int i = 1; i < 4; ++i)
    EXPECT_GE((launches[i].frame - launches[i - 1].frame) * CombatWorld::kFrame, 0.5 - 1e-6);
  const double pause = (launches[4].frame - launches[3].frame) * CombatWorld::kFrame;
  EXPECT_GT(pause, 6.5);
  EXPECT_LT(pause, 7.2);                // 6.5 s of refill, then the launch timer's 0.5 s
  EXPECT_NEAR(launches[4].x, 1, 1e-3);  // the next salvo goes on alternating
  EXPECT_EQ(launcher->missilesLeft(), 40 - static_cast<int>(launches.size()));
}

TEST_F(LauncherTest, TheStockOfFortyMakesTenSalvosAndNoRefillAfterIt) {
  load(kWallAt20, ShootingMod::HOMING_MISSILE_OFF);
  launcher->launchClip = std::make_shared<const AudioClip>("launch", 8000, std::vector<float>(8));
  launcher->reloadClip = std::make_shared<const AudioClip>("reload", 8000, std::vector<float>(8));
  world.press("Fire1");
  run(10 * 8.6);  // a salvo spans 1.5 s, then 7 s to the next
  EXPECT_EQ(launches.size(), 40u);
  EXPECT_EQ(launcher->missilesLeft(), 0);
  const int last = launches.back().frame;
  run(10.0);
  EXPECT_EQ(launches.size(), 40u);
  EXPECT_EQ(world.field(*launcher, "isRefillingSlots"), true);  // for the rest of its life
  EXPECT_LT(last, frame - 400);
  // The launch was the source's last sound: the refill after the 40th never played.
  EXPECT_EQ(world.get<AudioSource>("Launcher")->clip(), launcher->launchClip);
}

TEST_F(LauncherTest, TheDotAndTheMarkSitOnTheMainCamerasScreenPoints) {
  load(std::string(kWallAt20) + R"(,
    {"name": "AimPoint", "layer": "AutoAim", "position": [0, 1, 10],
     "components": [{"type": "SphereCollider", "radius": 0.5, "isTrigger": true}]})",
       ShootingMod::HOMING_MISSILE_OFF);
  Camera* camera = Camera::main(world.scene());
  ASSERT_TRUE(camera);
  auto screen = [&](Vec3 world) {
    const Vec3 p = camera->worldToScreenPoint(world);
    return Vec2(p.x, p.y);
  };
  run(0.1);  // no mark in the straight mode: the dot goes where the launcher points
  const Vec3 dot = world.named("ThirdPersonCrossFire")->transform().position();
  EXPECT_NEAR(distance(Vec2(dot.x, dot.y), screen(Vec3(0, 1, 20))), 0, 0.5f);
  world.get<ShootingMod>("PlayerRespawn")->mod = ShootingMod::HOMING_MISSILE_ON;
  run(2.1);
  ASSERT_EQ(launcher->markedTarget(), world.named("AimPoint"));
  const Vec3 mark = world.named("AutoCrossFire")->transform().position();
  EXPECT_NEAR(distance(Vec2(mark.x, mark.y), screen(Vec3(0, 1, 10))), 0, 0.5f);
}

TEST_F(LauncherTest, NothingIsLaunchedAtOpenSky) {
  load("", ShootingMod::HOMING_MISSILE_OFF);
  world.press("Fire1");
  run(8.0);
  EXPECT_TRUE(launches.empty());
  EXPECT_EQ(launcher->missilesLeft(), 40);
  EXPECT_EQ(world.field(*launcher, "currentMissilesThrown"), 0);
  EXPECT_EQ(world.field(*launcher, "isRefillingSlots"), false);
}

TEST_F(LauncherTest, HomingWithoutAMarkLaunchesStraightMissiles) {
  load(kWallAt20, ShootingMod::HOMING_MISSILE_ON);
  world.press("Fire1");
  run(0.6);
  ASSERT_EQ(launches.size(), 1u);
  auto* m = seen[0]->getComponent<HomingMissile>();
  EXPECT_FALSE(m->isHomingMissile);
  EXPECT_NEAR(m->targetPosition.z, 20, 1e-3);
}

TEST_F(LauncherTest, AMarkedTargetGetsHomingMissiles) {
  const char* roach = R"(,
    {"name": "Target", "position": [0, 1, 30], "children": [
      {"name": "AimPoint", "layer": "AutoAim",
       "components": [{"type": "SphereCollider", "radius": 1.0, "isTrigger": true}]}]})";
  load(roach, ShootingMod::HOMING_MISSILE_ON);
  run(2.1);  // the first search comes after 2 s in the homing mode
  ASSERT_EQ(launcher->markedTarget(), world.named("AimPoint"));
  EXPECT_TRUE(launcher->autoMarking());
  EXPECT_EQ(world.get<CanvasGroup>("AutoCrossFire")->alpha, 1);
  world.press("Fire1");
  run(0.3);  // the launch timer ran meanwhile: the first launch comes at once
  ASSERT_EQ(launches.size(), 1u);
  auto* m = seen[0]->getComponent<HomingMissile>();
  EXPECT_TRUE(m->isHomingMissile);
  EXPECT_EQ(m->targetObjectHoming.get(), world.named("AimPoint"));
  // Switching to the straight mode clears the mark in the launcher's next step.
  world.release("Fire1");
  world.get<ShootingMod>("PlayerRespawn")->ChangeShotMod();
  run(0.02);
  EXPECT_EQ(launcher->markedTarget(), nullptr);
  EXPECT_EQ(world.get<CanvasGroup>("AutoCrossFire")->alpha, 0);
}

TEST_F(LauncherTest, AMarkedTargetDestroyedFallsBackAtOnceAndTheMarkLingers) {
  load(std::string(kWallAt20) + R"(,
    {"name": "Target", "position": [0, 1, 30], "children": [
      {"name": "AimPoint", "layer": "AutoAim",
       "components": [{"type": "SphereCollider", "radius": 1.0, "isTrigger": true}]}]})",
       ShootingMod::HOMING_MISSILE_ON);
  run(2.1);
  ASSERT_EQ(launcher->markedTarget(), world.named("AimPoint"));
  world.scene().destroy(world.named("Target"));
  world.press("Fire1");
  run(0.3);
  ASSERT_EQ(launches.size(), 1u);
  auto* m = seen[0]->getComponent<HomingMissile>();
  EXPECT_FALSE(m->isHomingMissile);  // straight, at the wall
  EXPECT_NEAR(m->targetPosition.z, 20, 1e-3);
  // The mark stays at its last place until the search 2 s after the last success fails
  // and the clean 0.5 s after that.
  CanvasGroup* mark = world.get<CanvasGroup>("AutoCrossFire");
  run(1.9);
  EXPECT_EQ(mark->alpha, 1);
  run(0.5);
  EXPECT_EQ(mark->alpha, 0);
}

TEST_F(LauncherTest, ALiveCockroachIsMarkedADeadOneIsNot) {
  load(R"(,
    {"name": "Ground", "layer": "Walkable Surface", "position": [0, -0.5, 0],
     "components": [{"type": "BoxCollider", "size": [100, 1, 100]}]},
    {"template": "Cockroach", "name": "Roach", "position": [0, 0, 25]})",
       ShootingMod::HOMING_MISSILE_ON);
  world.named("Launcher")->transform().setPosition(Vec3(0, 1, 0));
  run(2.1);
  GameObject* roach = world.named("Roach");
  ASSERT_TRUE(roach);
  EXPECT_EQ(launcher->markedTarget(), &roach->transform().child(0)->gameObject());
  roach->getComponent<Enemy_Health>()->TakeDamage(1000);
  run(2.6);  // the next search finds nothing to mark, the clean follows 0.5 s later
  EXPECT_EQ(launcher->markedTarget(), nullptr);
  EXPECT_FALSE(launcher->autoMarking());
}

// A missile made directly from the template, its target well off to the right.
struct FlightTest : ::testing::Test {
  CombatWorld world;
  HomingMissile* missile = nullptr;
  void launch(bool homing) {
    world.load(R"({"name": "Target", "position": [20, 1, 0]})");
    GameObject* t = world.scene().templateNamed("Missile");
    ASSERT_TRUE(t);
    GameObject* copy = world.scene().instantiate(*t, Vec3(0, 1, 0), Quat(1, 0, 0, 0));
    missile = copy->getComponent<HomingMissile>();
    missile->isHomingMissile = homing;
    missile->targetObjectHoming = world.named("Target")->selfRef();
    missile->targetPosition = Vec3(20, 1, 0);
  }
  Vec3 position() { return missile->transform().position(); }
};

TEST_F(FlightTest, AHomingMissileKeepsItsHeadingForTheFirstSixTenths) {
  launch(true);
  world.seconds(0.58);
  EXPECT_LT(std::abs(position().x), 0.05f);  // only the corkscrew's wobble
  EXPECT_NEAR(position().z, 8 * 0.58f, 0.3f);
  world.seconds(0.6);
  EXPECT_GT(position().x, 0.3f);  // now turning towards the target
}

TEST_F(FlightTest, AStraightMissileTurnsFromItsFirstStep) {
  launch(false);
  world.seconds(0.5);
  EXPECT_GT(position().x, 0.3f);
}

TEST_F(FlightTest, AHomingMissileWhoseTargetIsGoneFliesStraightOnAndExplodesOnItsFuse) {
  launch(true);
  world.scene().destroy(world.named("Target"));  // gone before the missile's first run
  world.seconds(3.0);
  EXPECT_LT(std::abs(position().x), 0.05f);
  EXPECT_FALSE(missile->exploded());
  world.seconds(6.1);  // 8.5 to 9 s after the first run
  EXPECT_TRUE(missile->exploded());
}

TEST(CorkscrewTest, TheOffsetTurnsInTheWorldsXYPlaneAndShrinksToItsFloor) {
  Log log;
  Engine engine{log};
  engine.switchScene(engine.createScene("t"));
  auto* m = engine.scene().createObject("Missile")->addComponent<HomingMissile>();
  using A = HomingMissileTestAccess;
  engine.time.deltaTime = 0.02f;
  A::radius(*m) = 0.006f;
  A::radiusStep(*m) = 0.0001f;
  A::positive(*m) = true;
  A::angle(*m) = 0;
  const Vec3 p = A::curve(*m, Vec3(1, 2, 3));
  const float speed = 11.423973f - 0.02f, angle = speed * 0.02f, r = 0.006f - 0.0001f;
  EXPECT_NEAR(p.x, 1 + std::cos(angle) * r, 1e-6);
  EXPECT_NEAR(p.y, 2 + std::sin(angle) * r, 1e-6);
  EXPECT_EQ(p.z, 3);
  A::positive(*m) = false;
  const Vec3 q = A::curve(*m, Vec3(0));
  EXPECT_NEAR(q.x, -std::cos(A::angle(*m)) * A::radius(*m), 1e-6);
  for (int i = 0; i < 2000; ++i) A::curve(*m, Vec3(0));
  EXPECT_LE(A::radius(*m), 0.0016f);
  EXPECT_GT(A::radius(*m), 0.0016f - 0.0001f - 1e-6f);
  EXPECT_LT(std::abs(A::speed(*m)), 0.01f + 1e-5f);
}

}  // namespace
}  // namespace test
}  // namespace sky
