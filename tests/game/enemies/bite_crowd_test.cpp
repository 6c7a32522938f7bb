// The bite range on the game's helicopters, whose bodies are far bigger than the range: it
// is measured to the hull, so a cockroach at the helicopter's side or nose bites, and a
// crowd round a landed helicopter bites together. Exactly 1.5 from the hull is out.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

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

// Eight cockroaches 13 away from the light helicopter resting on the helipad of the
// level: they crowd round its body and at least four bite within one 0.3 s round (six in
// this run; measured to its origin, three at most reached), and the helicopter is lost.
TEST(BiteRange, ACrowdRoundTheLandedHelicopterBitesTogether) {
  Scenario s;
  s.dt = 0.02;
  s.frames = 500;
  s.script = Json::parse(R"([
    {"frame": 1, "set": "name=EnemyRespawn (1):Transform.position", "value": [13, 2.2, 0]},
    {"frame": 2, "call": "name=EnemyRespawnManager:Enemy_RespawnManager.RespawnCucarachas",
     "args": [8, 0]}])");
  s.trace = {"tag=Player:csHellicopterHealth.currentHealth"};
  const ScenarioResult r = s.run();
  ASSERT_EQ(r.error, "");
  std::deque<int> round;  // bites in each of the last 15 frames (0.3 s)
  int most = 0;
  double health = 100;
  for (const Json& f : r.frames) {
    const Json h = f["values"]["tag=Player:csHellicopterHealth.currentHealth"];
    if (!h.is_number()) break;  // the wreck is gone: the main menu
    round.push_back(static_cast<int>((health - h.get<double>()) / 5 + 0.5));
    if (round.size() > 15) round.pop_front();
    health = h.get<double>();
    int inRound = 0;
    for (int b : round) inRound += b;
    most = std::max(most, inRound);
  }
  EXPECT_GE(most, 4) << "bites within one 0.3 s round";
  EXPECT_LE(health, 0.0);
  EXPECT_TRUE(r.logged("GameOver"));  // the scenario starts with no lives left
}

}  // namespace
}  // namespace sky::test
