#include "engine/nav/crowd.h"

#include <gtest/gtest.h>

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
