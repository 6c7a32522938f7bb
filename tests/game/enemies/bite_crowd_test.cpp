// The bite range on the game's helicopters, whose bodies are far bigger than the range: it
// is measured to the hull, so a cockroach at the helicopter's side or nose bites, and the
// chasers walk to the hull, so a crowd gathers round a landed helicopter and bites it
// together. Exactly 1.5 from the hull is out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/collider.h"
#include "game/enemies/enemy_ai.h"
#include "game/enemies/hull_distance.h"
#include "tests/game/enemies/enemy_world.h"

namespace sky::test {
namespace {

// The light helicopter's proportions, in numbers a float holds exactly: 1.5 wide, 5 long,
// nose at z 2, tail at z -3.
const Json kHull =
    Json::parse(R"({"type": "BoxCollider", "size": [1.5, 1.5, 5], "center": [0, 0.75, -0.5]})");

TEST(BiteRange, IsMeasuredToTheHullAndIsStrict) {
  EnemyWorld world;
  world.loadLevel(roach("Roach", {-20, 0, 0}), kHull);
  GameObject& roachObject = *world.named("Roach");
  const Enemy_AI& ai = world.on<Enemy_AI>("Roach");
  struct Case {
    const char* where;
    float turn;  // the helicopter's heading, degrees
    Vec3 roach;
    bool inRange;
  };
  const Case cases[] = {
      {"side, exactly 1.5 from the hull", 0, {2.25f, 0.5f, 0}, false},
      {"side, 1.49 from the hull (2.24 from the origin)", 0, {2.24f, 0.5f, 0}, true},
      {"nose, exactly 1.5 ahead", 0, {0, 0.5f, 3.5f}, false},
      {"nose, 1.49 ahead (3.49 from the origin)", 0, {0, 0.5f, 3.49f}, true},
      {"tail, 1.4 behind", 0, {0, 0.5f, -4.4f}, true},
      {"feet on the ground beside the skids", 0, {1.6f, 0, 1.0f}, true},
      {"turned nose to +x: 1.4 ahead", 90, {3.4f, 0.5f, 0.5f}, true},
      {"turned nose to +x: 2.74 from its side", 90, {0.5f, 0.5f, 3.49f}, false},
  };
  for (const Case& c : cases) {
    world.placeHelicopter({0, 0, 0}, true);
    world.named("Helicopter")->transform().setRotation(fromEuler(0, c.turn, 0));
    roachObject.transform().setPosition(c.roach);
    EXPECT_EQ(ai.isPlayerInRange(), c.inRange) << c.where;
  }
  // Without a solid box the range is measured to the helicopter's origin.
  world.get<BoxCollider>("Helicopter")->setEnabled(false);
  world.named("Helicopter")->transform().setRotation(Quat(1, 0, 0, 0));
  roachObject.transform().setPosition({1.5f, 0, 0});
  EXPECT_FALSE(ai.isPlayerInRange()) << "exactly 1.5 from the origin";
  roachObject.transform().setPosition({1.49f, 0, 0});
  EXPECT_TRUE(ai.isPlayerInRange());
}

TEST(BiteRange, ChasersWalkToTheHullsNearestPointAndOutOfItFromInside) {
  EnemyWorld world;
  world.loadLevel("", kHull);
  world.placeHelicopter({0, 0, 0}, true);
  GameObject* heli = world.named("Helicopter");
  struct Case {
    Vec3 from, to;
  };
  for (const Case& c : {Case{{5, 0, 0}, {0.75f, 0, 0}},           // beside: the side
                        Case{{0, 0.5f, 6}, {0, 0.5f, 2}},         // ahead: the nose
                        Case{{3, 0, -6}, {0.75f, 0, -3}},         // behind and aside: a corner
                        Case{{0.5f, 0.5f, 0}, {0.75f, 0.5f, 0}},  // inside: the nearer side
                        Case{{0, 0.5f, 1.8f}, {0, 0.5f, 2}}}) {   // inside, by the nose
    const Vec3 at = nearestHullPoint(heli, c.from, Vec3(0.0f));
    EXPECT_LT(distance(at, c.to), 1e-5f) << c.from.x << " " << c.from.y << " " << c.from.z;
  }
  EXPECT_EQ(nearestHullPoint(nullptr, {5, 0, 0}, {1, 2, 3}), Vec3(1, 2, 3));
}

// Eight cockroaches 13 away from the light helicopter resting on the helipad of the
// level: they gather round its body, none walks into it, and together they take its health
// within 3 s of the first bite (2 s in this run; measured to its origin, with the crowd
// walking to its origin and into the body, 4.2 s).
TEST(BiteRange, ACrowdGathersRoundTheLandedHelicopterAndBitesItQuickly) {
  Scenario s;
  s.dt = 0.02;
  s.frames = 400;
  s.script = Json::parse(R"([
    {"frame": 1, "set": "name=EnemyRespawn (1):Transform.position", "value": [13, 2.2, 0]},
    {"frame": 2, "call": "name=EnemyRespawnManager:Enemy_RespawnManager.RespawnCucarachas",
     "args": [8, 0]}])");
  s.trace = {"tag=Player:csHellicopterHealth.currentHealth"};
  int insideHull = 0, chasers = 0;
  s.afterFrame = [&](App& app, long) {
    GameObject* heli = app.engine.scene().findWithTag("Player");
    if (!heli || csHellicopterHealth::isDead) return;
    for (const auto& o : app.engine.scene().objects()) {
      const auto* ai = o->getComponent<Enemy_AI>();
      if (!ai || !ai->isChasing || o->isTemplate() || o->isDestroyed()) continue;
      ++chasers;
      // The light helicopter's box: 1.5 wide, from 3.2 behind its origin to 2.0 ahead.
      const Vec3 l = heli->transform().inverseTransformPoint(o->transform().position());
      insideHull += std::fabs(l.x) < 0.75f && l.z > -3.2f && l.z < 2.0f;
    }
  };
  const ScenarioResult r = s.run();
  ASSERT_EQ(r.error, "");
  EXPECT_GT(chasers, 0);
  EXPECT_EQ(insideHull, 0) << "frames x cockroaches inside the body";
  long firstBite = -1, lost = -1;
  for (const Json& f : r.frames) {
    const Json h = f["values"]["tag=Player:csHellicopterHealth.currentHealth"];
    if (!h.is_number()) break;  // the wreck is gone: the main menu
    if (firstBite < 0 && h.get<double>() < 100) firstBite = f["frame"];
    if (lost < 0 && h.get<double>() <= 0) lost = f["frame"];
  }
  ASSERT_GE(firstBite, 0) << "never bitten";
  ASSERT_GE(lost, 0) << "never lost";
  EXPECT_LT((lost - firstBite) * s.dt, 3.0) << "seconds from the first bite";
  EXPECT_TRUE(r.logged("GameOver"));  // the scenario starts with no lives left
}

}  // namespace
}  // namespace sky::test
