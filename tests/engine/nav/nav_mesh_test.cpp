/*
 * Builds meshes from small hand-made geometry and checks point lookup, path finding, tiling and
 * the refusal of bad input. Most tests share the scene from groundWithBox, which NavMesh::build
 * turns into a mesh, or into null with the reason in the log. The tests that query a mesh first
 * assert that it is not null, because a failed build would otherwise be dereferenced.
 */
#include "engine/nav/nav_mesh.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "tests/engine/nav/test_geometry.h"

namespace sky {
namespace {

// Half extents of the search box around a query point: a lookup reaches 2 units sideways and 4 up
// or down.
const glm::vec3 kExtents{2.0f, 4.0f, 2.0f};

// A 40 × 40 ground with a 4 × 4 × 3 box in the middle.
NavGeometry groundWithBox(bool boxWalkable = false) {
  NavGeometry g;
  test::addGround(g, 40.0f, 8);
  test::addBox(g, {-2.0f, 0.0f, -2.0f}, {2.0f, 3.0f, 2.0f}, boxWalkable);
  return g;
}

TEST(NavMesh, NearestPointLiesOnTheGround) {
  Log log;
  auto nav = NavMesh::build(groundWithBox(), {}, log);
  ASSERT_NE(nav, nullptr);
  const NavPoint p = nav->nearestPoint({10.0f, 1.5f, -7.0f}, kExtents);
  ASSERT_TRUE(p.valid());
  EXPECT_NEAR(p.position.x, 10.0f, 1e-3f);
  EXPECT_NEAR(p.position.z, -7.0f, 1e-3f);
  EXPECT_NEAR(p.position.y, 0.0f, 0.25f);
}

TEST(NavMesh, ObstacleFootprintIsNotWalkable) {
  Log log;
  auto nav = NavMesh::build(groundWithBox(), {}, log);
  ASSERT_NE(nav, nullptr);
  // The box and a margin of the agent radius around it hold no mesh.
  EXPECT_FALSE(nav->nearestPoint({0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}).valid());
  // Half extents of 1 stay inside the footprint, which ends at 2; these reach 4 and so find the
  // ground beyond it.
  const NavPoint beside = nav->nearestPoint({0.0f, 0.0f, 0.0f}, {4.0f, 1.0f, 4.0f});
  ASSERT_TRUE(beside.valid());
  // A point is off the box once the larger of |x| and |z| exceeds 2; 2.4 adds a margin of 0.4.
  EXPECT_GE(std::max(std::abs(beside.position.x), std::abs(beside.position.z)), 2.4f);
}

TEST(NavMesh, PathGoesAroundTheObstacle) {
  Log log;
  auto nav = NavMesh::build(groundWithBox(), {}, log);
  ASSERT_NE(nav, nullptr);
  const auto path = nav->findPath({0.0f, 0.0f, -10.0f}, {0.0f, 0.0f, 10.0f}, kExtents);
  ASSERT_GE(path.corners.size(), 3u);
  EXPECT_FALSE(path.partial);
  // The straight line is 20 long; bending near (2.4, -2.4) and (2.4, 2.4) gives about 7.97 + 4.8 +
  // 7.97 = 20.7.
  EXPECT_GT(path.length(), 20.0f);
  EXPECT_LT(path.length(), 24.0f);
  EXPECT_NEAR(path.corners.back().z, 10.0f, 1e-3f);
  for (const glm::vec3& c : path.corners)
    EXPECT_FALSE(std::abs(c.x) < 2.0f && std::abs(c.z) < 2.0f) << c.x << ", " << c.z;
}

TEST(NavMesh, UnreachableTargetGivesPartialPath) {
  // A walkable box top 3 high cannot be climbed onto: it is its own piece of mesh.
  Log log;
  auto nav = NavMesh::build(groundWithBox(true), {}, log);
  ASSERT_NE(nav, nullptr);
  // Searching only heights 2.5 to 3.5 keeps the ground out, so a hit must be the box top.
  const NavPoint top = nav->nearestPoint({0.0f, 3.0f, 0.0f}, {0.5f, 0.5f, 0.5f});
  ASSERT_TRUE(top.valid());
  const auto path = nav->findPath({0.0f, 0.0f, -10.0f}, top.position, {0.5f, 0.5f, 0.5f});
  ASSERT_FALSE(path.corners.empty());
  EXPECT_TRUE(path.partial);
  EXPECT_LT(path.corners.back().y, 0.5f);
}

TEST(NavMesh, LargeGroundIsSplitIntoTilesThatJoin) {
  NavGeometry g;
  test::addGround(g, 120.0f, 24);
  NavBuildSettings s;
  s.cellSize = 0.5f;
  s.tileSize = 32;
  Log log;
  auto nav = NavMesh::build(g, s, log);
  ASSERT_NE(nav, nullptr);
  // A tile of 32 cells at 0.5 spans 16 units, so 120 units take 8 tiles a side, 64 in all.
  EXPECT_GT(nav->tileCount(), 16);
  const auto path = nav->findPath({-55.0f, 0.0f, -55.0f}, {55.0f, 0.0f, 55.0f}, kExtents);
  EXPECT_FALSE(path.partial);
  EXPECT_NEAR(path.length(), std::sqrt(2.0f) * 110.0f, 1.0f);
}

TEST(NavMesh, OffMeshEndsGiveNoPath) {
  Log log;
  auto nav = NavMesh::build(groundWithBox(), {}, log);
  ASSERT_NE(nav, nullptr);
  // The ground ends at x = 20, while the search around x = 100 reaches back only to 98.
  EXPECT_TRUE(nav->findPath({0.0f, 0.0f, -10.0f}, {100.0f, 0.0f, 0.0f}, kExtents).corners.empty());
  EXPECT_FALSE(nav->nearestPoint({NAN, 0.0f, 0.0f}, kExtents).valid());
}

struct BadInput {
  const char* name;
  // A plain function pointer, so the lambdas in the table must not capture anything.
  void (*spoil)(NavGeometry&, NavBuildSettings&);
  const char* message;
};

TEST(NavMesh, BadInputIsRefusedWithAReason) {
  const BadInput cases[] = {
      {"empty", [](NavGeometry& g, NavBuildSettings&) { g = {}; }, "no triangles"},
      {"index", [](NavGeometry& g, NavBuildSettings&) { g.indices[4] = 9999; }, "out of range"},
      {"ragged", [](NavGeometry& g, NavBuildSettings&) { g.indices.pop_back(); }, "multiple of 3"},
      {"nan", [](NavGeometry& g, NavBuildSettings&) { g.vertices[0].y = NAN; }, "finite"},
      {"cell", [](NavGeometry&, NavBuildSettings& s) { s.cellSize = 0.0f; }, "cell size"},
      {"agent", [](NavGeometry&, NavBuildSettings& s) { s.agentHeight = -1.0f; }, "agent"},
      {"tile", [](NavGeometry&, NavBuildSettings& s) { s.tileSize = 4; }, "tile size"},
      {"steep",
       [](NavGeometry& g, NavBuildSettings&) {
         g = {};
         test::addBox(g, {0, 0, 0}, {0.1f, 20.0f, 20.0f}, true);  // only walls and a sliver
       },
       "no walkable area"},
  };
  for (const BadInput& c : cases) {
    NavGeometry g = groundWithBox();
    NavBuildSettings s;
    c.spoil(g, s);
    // A new log for each case, so that a message from an earlier one cannot satisfy the check.
    Log log;
    EXPECT_EQ(NavMesh::build(g, s, log), nullptr) << c.name;
    EXPECT_TRUE(log.contains(c.message)) << c.name;
  }
}

}  // namespace
}  // namespace sky
