#include "engine/nav/crowd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/log.h"
#include "engine/nav/nav_mesh.h"
#include "tests/engine/nav/test_geometry.h"

namespace sky {
namespace {

constexpr float kDt = 1.0f / 30.0f;

float flatDistance(glm::vec3 a, glm::vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }
float length(glm::vec3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// A 40 × 40 ground with a 4 × 4 box in the middle, and a crowd on it.
class CrowdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    NavGeometry g;
    test::addGround(g, 40.0f, 8);
    test::addBox(g, {-2.0f, 0.0f, -2.0f}, {2.0f, 3.0f, 2.0f}, false);
    nav_ = NavMesh::build(g, {}, log_);
    ASSERT_NE(nav_, nullptr);
    crowd_ = std::make_unique<Crowd>(*nav_, 64);
  }
  void run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) crowd_->update(kDt);
  }
  AgentParams walker(float speed = 5.0f, float stop = 0.0f) {
    AgentParams p;
    p.speed = speed;
    p.stoppingDistance = stop;
    return p;
  }

  Log log_;
  std::unique_ptr<NavMesh> nav_;
  std::unique_ptr<Crowd> crowd_;
};

TEST_F(CrowdTest, AgentWalksAroundTheObstacleToItsDestination) {
  const AgentId a = crowd_->add({0.0f, 0.0f, -10.0f}, walker());
  const glm::vec3 goal{0.0f, 0.0f, 10.0f};
  ASSERT_TRUE(crowd_->setDestination(a, goal));
  bool wentAround = false;
  for (int i = 0; i < 240; ++i) {
    crowd_->update(kDt);
    const glm::vec3 p = crowd_->position(a);
    EXPECT_FALSE(std::abs(p.x) < 2.0f && std::abs(p.z) < 2.0f) << "inside the box at frame " << i;
    wentAround |= std::abs(p.x) > 2.0f && std::abs(p.z) < 1.0f;
  }
  EXPECT_TRUE(wentAround);
  EXPECT_LT(flatDistance(crowd_->position(a), goal), 0.2f);
  EXPECT_LT(crowd_->remainingDistance(a), 0.2f);
  EXPECT_LT(length(crowd_->velocity(a)), 0.2f);
}

TEST_F(CrowdTest, RemainingDistanceShrinksOnTheWay) {
  const AgentId a = crowd_->add({-15.0f, 0.0f, -15.0f}, walker(4.0f));
  ASSERT_TRUE(crowd_->setDestination(a, {15.0f, 0.0f, 15.0f}));
  // Before the first step the path is still being planned: the estimate is the
  // straight line, never a false "arrived".
  EXPECT_NEAR(crowd_->remainingDistance(a), std::sqrt(2.0f) * 30.0f, 0.5f);
  // Once planned, it is the length of the way round the box.
  crowd_->update(kDt);
  float previous = crowd_->remainingDistance(a);
  EXPECT_GT(previous, std::sqrt(2.0f) * 30.0f);
  for (int second = 0; second < 8; ++second) {
    run(1.0f);
    const float now = crowd_->remainingDistance(a);
    EXPECT_LT(now, previous - 3.0f) << "second " << second;
    previous = now;
  }
}

TEST_F(CrowdTest, DisabledAgentDoesNotMove) {
  const AgentId a = crowd_->add({-10.0f, 0.0f, -10.0f}, walker());
  ASSERT_TRUE(crowd_->setDestination(a, {10.0f, 0.0f, -10.0f}));
  run(0.5f);
  crowd_->setEnabled(a, false);
  const glm::vec3 stoppedAt = crowd_->position(a);
  const float remaining = crowd_->remainingDistance(a);
  run(2.0f);
  EXPECT_EQ(crowd_->position(a), stoppedAt);
  EXPECT_EQ(crowd_->velocity(a), glm::vec3(0.0f));
  EXPECT_EQ(crowd_->remainingDistance(a), remaining);
  EXPECT_FALSE(crowd_->setDestination(a, {0.0f, 0.0f, 10.0f}));
  // Enabled again, it stands where it stopped, with nowhere to go.
  crowd_->setEnabled(a, true);
  run(1.0f);
  EXPECT_LT(flatDistance(crowd_->position(a), stoppedAt), 0.05f);
  EXPECT_FALSE(crowd_->hasDestination(a));
}

TEST_F(CrowdTest, AgentComesToRestJustInsideItsStoppingDistance) {
  const float stops[] = {0.5f, 1.0f, 3.0f, 6.0f};
  for (float stop : stops) {
    const AgentId a = crowd_->add({-15.0f, 0.0f, 8.0f}, walker(10.0f, stop));
    const glm::vec3 goal{15.0f, 0.0f, 8.0f};
    ASSERT_TRUE(crowd_->setDestination(a, goal));
    run(6.0f);
    const float left = flatDistance(crowd_->position(a), goal);
    EXPECT_LT(crowd_->remainingDistance(a), stop) << "stop " << stop;
    EXPECT_GT(left, stop - 0.3f) << "stop " << stop;
    EXPECT_LT(length(crowd_->velocity(a)), 0.05f) << "stop " << stop;
    crowd_->remove(a);
  }
}

TEST_F(CrowdTest, ZeroSpeedOrZeroTimeMovesNothing) {
  const AgentId a = crowd_->add({-10.0f, 0.0f, 10.0f}, walker(0.0f));
  const glm::vec3 start = crowd_->position(a);
  ASSERT_TRUE(crowd_->setDestination(a, {10.0f, 0.0f, 10.0f}));
  run(1.0f);
  EXPECT_LT(flatDistance(crowd_->position(a), start), 0.01f);
  crowd_->setSpeed(a, 5.0f);
  for (int i = 0; i < 30; ++i) crowd_->update(0.0f);
  EXPECT_LT(flatDistance(crowd_->position(a), start), 0.01f);
  run(1.0f);
  EXPECT_GT(flatDistance(crowd_->position(a), start), 2.0f);
}

TEST_F(CrowdTest, SpeedIsTheTopSpeed) {
  const AgentId a = crowd_->add({-18.0f, 0.0f, 12.0f}, walker(3.0f));
  ASSERT_TRUE(crowd_->setDestination(a, {18.0f, 0.0f, 12.0f}));
  run(2.0f);
  EXPECT_NEAR(length(crowd_->velocity(a)), 3.0f, 0.05f);
  const glm::vec3 before = crowd_->position(a);
  run(2.0f);
  EXPECT_NEAR(flatDistance(crowd_->position(a), before), 6.0f, 0.2f);
}

TEST_F(CrowdTest, MovingDestinationIsFollowed) {
  const AgentId a = crowd_->add({-15.0f, 0.0f, -15.0f}, walker(6.0f, 1.0f));
  glm::vec3 target{5.0f, 0.0f, -15.0f};
  for (int i = 0; i < 180; ++i) {
    target.z += 2.0f * kDt;  // walks away at 2 per second
    ASSERT_TRUE(crowd_->setDestination(a, target));
    crowd_->update(kDt);
  }
  EXPECT_LT(flatDistance(crowd_->position(a), target), 1.2f);
}

TEST_F(CrowdTest, WarpMovesAtOnceAndKeepsTheDestination) {
  const AgentId a = crowd_->add({-15.0f, 0.0f, -15.0f}, walker());
  const glm::vec3 goal{15.0f, 0.0f, -15.0f};
  ASSERT_TRUE(crowd_->setDestination(a, goal));
  ASSERT_TRUE(crowd_->warp(a, {10.0f, 0.5f, -12.0f}));
  EXPECT_LT(flatDistance(crowd_->position(a), {10.0f, 0.0f, -12.0f}), 1e-3f);
  EXPECT_FALSE(crowd_->warp(a, {100.0f, 0.0f, 0.0f}));  // no mesh there: stays
  EXPECT_LT(flatDistance(crowd_->position(a), {10.0f, 0.0f, -12.0f}), 1e-3f);
  run(3.0f);
  EXPECT_LT(flatDistance(crowd_->position(a), goal), 0.2f);
}

TEST_F(CrowdTest, DestinationOffTheMeshIsRefusedAndTheOldOneKept) {
  const AgentId a = crowd_->add({-15.0f, 0.0f, -15.0f}, walker());
  ASSERT_TRUE(crowd_->setDestination(a, {-5.0f, 0.0f, -15.0f}));
  EXPECT_FALSE(crowd_->setDestination(a, {0.0f, 0.0f, 0.0f}));   // inside the box
  EXPECT_FALSE(crowd_->setDestination(a, {0.0f, 50.0f, 0.0f}));  // far above
  run(3.0f);
  EXPECT_LT(flatDistance(crowd_->position(a), {-5.0f, 0.0f, -15.0f}), 0.2f);
}

TEST_F(CrowdTest, RemovedAgentReadsAsUnknownAndFreesItsPlace) {
  Crowd small(*nav_, 2);
  const AgentId a = small.add({-10.0f, 0.0f, 0.0f}, walker());
  const AgentId b = small.add({10.0f, 0.0f, 0.0f}, walker());
  EXPECT_EQ(small.add({0.0f, 0.0f, 10.0f}, walker()), AgentId{});  // full
  small.remove(a);
  EXPECT_FALSE(small.contains(a));
  EXPECT_FALSE(small.setDestination(a, {0.0f, 0.0f, 10.0f}));
  EXPECT_EQ(small.remainingDistance(a), 0.0f);
  const AgentId c = small.add({0.0f, 0.0f, 10.0f}, walker());
  EXPECT_TRUE(small.contains(c));
  EXPECT_TRUE(small.contains(b));
  EXPECT_FALSE(small.contains(a));  // same place, new generation
  EXPECT_EQ(small.size(), 2);
}

TEST_F(CrowdTest, AgentsKeepApartWhenSentToOnePoint) {
  std::vector<AgentId> agents;
  for (int i = 0; i < 10; ++i)
    agents.push_back(crowd_->add({-15.0f + 3.0f * i, 0.0f, -15.0f}, walker(4.0f)));
  for (AgentId a : agents) crowd_->setDestination(a, {0.0f, 0.0f, 12.0f});
  run(12.0f);
  for (size_t i = 0; i < agents.size(); ++i) {
    EXPECT_LT(flatDistance(crowd_->position(agents[i]), {0.0f, 0.0f, 12.0f}), 4.0f);
    for (size_t j = i + 1; j < agents.size(); ++j)
      EXPECT_GT(flatDistance(crowd_->position(agents[i]), crowd_->position(agents[j])), 0.7f);
  }
}

// What the game reads of an agent.
struct Reading {
  glm::vec3 position, velocity;
  float remaining;
  bool pending, onMesh, hasDestination;
  bool operator==(const Reading&) const = default;
};
Reading read(const Crowd& c, AgentId a) {
  return {c.position(a),    c.velocity(a), c.remainingDistance(a),
          c.pathPending(a), c.onMesh(a),   c.hasDestination(a)};
}

// Agents at rest with nobody moving near them leave Detour's steering, and read exactly as
// they did; sent on, warped or disabled, they behave as before.
TEST_F(CrowdTest, AgentsAtRestAloneLeaveTheSteeringAndReadTheSame) {
  const AgentId idle = crowd_->add({-15.0f, 0.0f, -15.0f}, walker());
  const AgentId arrived = crowd_->add({-15.0f, 0.0f, 15.0f}, walker(5.0f, 1.0f));
  const glm::vec3 goal{-10.0f, 0.0f, 15.0f};
  ASSERT_TRUE(crowd_->setDestination(arrived, goal));
  // Every frame from the first at rest on reads as that one did, through the leaving.
  std::vector<Reading> atRest;
  int leftAt = -1;
  for (int i = 0; i < static_cast<int>(4.0f / kDt); ++i) {
    crowd_->update(kDt);
    const Reading now = read(*crowd_, arrived);
    if (atRest.empty() && now.velocity == glm::vec3(0.0f)) atRest = {read(*crowd_, idle), now};
    if (!atRest.empty()) {
      ASSERT_EQ(read(*crowd_, idle), atRest[0]) << "frame " << i;
      ASSERT_EQ(now, atRest[1]) << "frame " << i;
    }
    if (leftAt < 0 && crowd_->steering() == 0) leftAt = i;
  }
  ASSERT_FALSE(atRest.empty());
  EXPECT_GT(leftAt, 0);
  EXPECT_LT(crowd_->remainingDistance(arrived), 1.0f);
  EXPECT_FALSE(crowd_->pathPending(arrived));

  // The same destination again (a patrol asks every frame) leaves it out; a new one sends it.
  ASSERT_TRUE(crowd_->setDestination(arrived, goal));
  EXPECT_EQ(crowd_->steering(), 0);
  const glm::vec3 next{-10.0f, 0.0f, 5.0f};
  ASSERT_TRUE(crowd_->setDestination(arrived, next));
  EXPECT_EQ(crowd_->steering(), 1);
  run(4.0f);
  EXPECT_LT(flatDistance(crowd_->position(arrived), next), 1.2f);

  // Held at speed 0 it stays out; given its speed back it walks on.
  crowd_->setSpeed(arrived, 0.0f);
  ASSERT_TRUE(crowd_->setDestination(arrived, {10.0f, 0.0f, -15.0f}));
  run(1.5f);
  EXPECT_EQ(crowd_->steering(), 0);
  crowd_->setSpeed(arrived, 5.0f);
  run(1.0f);
  EXPECT_GT(flatDistance(crowd_->position(arrived), next), 2.0f);

  // Warped, it moves at once and keeps its destination; disabled, it reads as disabled.
  run(8.0f);
  ASSERT_EQ(crowd_->steering(), 0);
  ASSERT_TRUE(crowd_->warp(arrived, {15.0f, 0.0f, 0.0f}));
  EXPECT_LT(flatDistance(crowd_->position(arrived), {15.0f, 0.0f, 0.0f}), 1e-3f);
  EXPECT_TRUE(crowd_->hasDestination(arrived));
  run(5.0f);
  EXPECT_LT(flatDistance(crowd_->position(arrived), {10.0f, 0.0f, -15.0f}), 1.2f);
  run(1.5f);
  ASSERT_EQ(crowd_->steering(), 0);
  crowd_->clearDestination(arrived);  // stays out, on the mesh, with nowhere to go
  EXPECT_EQ(crowd_->steering(), 0);
  EXPECT_TRUE(crowd_->onMesh(arrived));
  EXPECT_EQ(crowd_->remainingDistance(arrived), 0.0f);
  EXPECT_FALSE(crowd_->hasDestination(arrived));
  crowd_->setEnabled(idle, false);
  EXPECT_FALSE(crowd_->onMesh(idle));
  crowd_->setEnabled(idle, true);
  EXPECT_TRUE(crowd_->onMesh(idle));
  EXPECT_LT(flatDistance(crowd_->position(idle), atRest[0].position), 1e-3f);
  crowd_->remove(idle);
  EXPECT_FALSE(crowd_->contains(idle));
}

// A walker crossing a row of parked agents finds them in its way as if they had stood in
// Detour all along: they come back as it nears, are never walked through, and leave again
// once it has gone. A row of one looks the walker up among the movers, a longer one the
// other way round.
TEST_F(CrowdTest, AWalkerNearsParkedAgentsAndFindsThemInItsWay) {
  for (int length : {1, 5}) {
    Crowd crowd(*nav_, 64);
    std::vector<AgentId> row;  // one of them stands on the walker's straight way
    for (int i = 0; i < length; ++i)
      row.push_back(crowd.add({10.0f + 3.0f * (i - length / 2), 0.0f, 0.0f}, walker()));
    for (int i = 0; i < static_cast<int>(1.5f / kDt); ++i) crowd.update(kDt);
    ASSERT_EQ(crowd.steering(), 0);
    const glm::vec3 goal{10.0f, 0.0f, 15.0f};
    const AgentId w = crowd.add({10.0f, 0.0f, -15.0f}, walker(4.0f, 0.5f));
    ASSERT_TRUE(crowd.setDestination(w, goal));
    int most = 0;
    for (int i = 0; i < static_cast<int>(12.0f / kDt); ++i) {
      crowd.update(kDt);
      most = std::max(most, crowd.steering());
      for (AgentId a : row)
        ASSERT_GT(flatDistance(crowd.position(a), crowd.position(w)), 0.8f)
            << "row of " << length << ", frame " << i;
    }
    EXPECT_EQ(most, length + 1);
    EXPECT_LT(flatDistance(crowd.position(w), goal), 0.6f);
    EXPECT_EQ(crowd.steering(), 0);  // the walker, arrived, and the row out again
  }
}

// Ten agents from a row to one point; the positions of every frame.
std::vector<glm::vec3> gatherAtOnePoint(Crowd& crowd, float seconds) {
  std::vector<AgentId> agents;
  for (int i = 0; i < 10; ++i) {
    AgentParams p;
    p.speed = 4.0f;
    agents.push_back(crowd.add({-15.0f + 3.0f * i, 0.0f, -15.0f}, p));
  }
  for (AgentId a : agents) crowd.setDestination(a, {0.0f, 0.0f, 12.0f});
  std::vector<glm::vec3> trace;
  for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) {
    crowd.update(kDt);
    for (AgentId a : agents) trace.push_back(crowd.position(a));
  }
  return trace;
}

TEST_F(CrowdTest, AgentsNearTheDetailFocusSteerExactlyAsWithoutOne) {
  Crowd plain(*nav_, 64);
  crowd_->setDetailFocus({0.0f, 5.0f, 0.0f}, 70.0f);
  const std::vector<glm::vec3> focused = gatherAtOnePoint(*crowd_, 6.0f);
  const std::vector<glm::vec3> unfocused = gatherAtOnePoint(plain, 6.0f);
  ASSERT_EQ(focused.size(), unfocused.size());
  for (size_t i = 0; i < focused.size(); ++i)
    ASSERT_EQ(focused[i], unfocused[i]) << "agent " << i % 10 << ", frame " << i / 10;
}

// Far from the focus the cheap steering still goes round walls and keeps agents apart;
// an agent crossing the border (both ways) keeps its path.
TEST_F(CrowdTest, FarAgentsStillWalkAroundObstaclesAndKeepApart) {
  crowd_->setDetailFocus({500.0f, 0.0f, 500.0f}, 70.0f);
  const AgentId a = crowd_->add({0.0f, 0.0f, -10.0f}, walker());
  ASSERT_TRUE(crowd_->setDestination(a, {0.0f, 0.0f, 10.0f}));
  for (int i = 0; i < 240; ++i) {
    crowd_->update(kDt);
    const glm::vec3 p = crowd_->position(a);
    EXPECT_FALSE(std::abs(p.x) < 2.0f && std::abs(p.z) < 2.0f) << "inside the box at frame " << i;
  }
  EXPECT_LT(flatDistance(crowd_->position(a), {0.0f, 0.0f, 10.0f}), 0.2f);
  crowd_->remove(a);

  const std::vector<glm::vec3> trace = gatherAtOnePoint(*crowd_, 12.0f);
  const glm::vec3* last = &trace[trace.size() - 10];
  for (int i = 0; i < 10; ++i) {
    EXPECT_LT(flatDistance(last[i], {0.0f, 0.0f, 12.0f}), 4.0f);
    for (int j = i + 1; j < 10; ++j) EXPECT_GT(flatDistance(last[i], last[j]), 0.7f);
  }
}

TEST_F(CrowdTest, AnAgentCrossingTheDetailBorderKeepsItsWay) {
  const AgentId a = crowd_->add({-15.0f, 0.0f, -15.0f}, walker());
  const glm::vec3 goal{15.0f, 0.0f, 15.0f}, back{-15.0f, 0.0f, -15.0f};
  crowd_->setDetailFocus({-15.0f, 0.0f, -15.0f}, 10.0f);  // near at the start, far at the end
  ASSERT_TRUE(crowd_->setDestination(a, goal));
  run(10.0f);
  EXPECT_LT(flatDistance(crowd_->position(a), goal), 0.2f);
  ASSERT_TRUE(crowd_->setDestination(a, back));
  run(10.0f);
  EXPECT_LT(flatDistance(crowd_->position(a), back), 0.2f);
  crowd_->clearDetailFocus();
  ASSERT_TRUE(crowd_->setDestination(a, goal));
  run(10.0f);
  EXPECT_LT(flatDistance(crowd_->position(a), goal), 0.2f);
}

}  // namespace
}  // namespace sky
