// Ray casts and overlap spheres: masks, distances, triggers, and the world they see.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "tests/engine/physics/world_helpers.h"

namespace sky::test {
namespace {

// Three unit boxes on the +x axis: layer 1 at x = 5, layer 2 at x = 10, layer 1 at x = 15.
// Their near faces are at 4.5, 9.5 and 14.5.
struct RayRow : public ::testing::Test {
  PhysicsWorld world;
  BodyId near1, mid2, far1;
  RayRow() {
    auto box = [&](float x, int layer) {
      BodyDesc d = staticBody(Vec3(x, 0, 0), ShapeDesc::box(Vec3(0.5f)));
      d.layer = layer;
      return world.addBody(d);
    };
    near1 = box(5, 1);
    mid2 = box(10, 2);
    far1 = box(15, 1);
  }
};

struct RayCase {
  const char* name;
  uint32_t mask;
  float maxDistance;
  int expected;  // 0 none, 1 near1, 2 mid2, 3 far1
  float distance;
};

class RayMaskAndDistance : public RayRow, public ::testing::WithParamInterface<RayCase> {};

TEST_P(RayMaskAndDistance, HitsTheNearestShapeItMaySee) {
  const RayCase c = GetParam();
  BodyHit hit;
  QueryFilter filter;
  filter.layerMask = c.mask;
  const bool found = world.raycast(Vec3(0, 0, 0), Vec3(2, 0, 0), c.maxDistance, hit, filter);
  ASSERT_EQ(found, c.expected != 0);
  if (!found) return;
  const BodyId ids[] = {near1, mid2, far1};
  EXPECT_EQ(hit.what.body, ids[c.expected - 1]);
  EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
  expectVec(hit.point, Vec3(c.distance, 0, 0), 1e-3f);
  expectVec(hit.normal, Vec3(-1, 0, 0), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Cases, RayMaskAndDistance,
                         ::testing::Values(RayCase{"AllLayers", 0xffffffffu, 100, 1, 4.5f},
                                           RayCase{"OnlyLayer2SkipsTheNearBox", 1u << 2, 100, 2,
                                                   9.5f},
                                           RayCase{"NoLayerHitsNothing", 0, 100, 0, 0},
                                           RayCase{"LayerWithNoBodies", 1u << 7, 100, 0, 0},
                                           RayCase{"TooShortToReach", 0xffffffffu, 4.4f, 0, 0},
                                           RayCase{"JustLongEnough", 0xffffffffu, 4.6f, 1, 4.5f},
                                           RayCase{"Layer2TooShort", 1u << 2, 9.4f, 0, 0},
                                           RayCase{"ZeroLength", 0xffffffffu, 0, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RayRow, RaycastAllListsEveryShapeNearestFirst) {
  std::vector<BodyHit> hits;
  ASSERT_EQ(world.raycastAll(Vec3(0.0f), Vec3(1, 0, 0), 100, hits), 3);
  EXPECT_EQ(hits[0].what.body, near1);
  EXPECT_EQ(hits[1].what.body, mid2);
  EXPECT_EQ(hits[2].what.body, far1);
  QueryFilter layer1;
  layer1.layerMask = 1u << 1;
  ASSERT_EQ(world.raycastAll(Vec3(0.0f), Vec3(1, 0, 0), 14, hits, layer1), 1);
  EXPECT_EQ(hits[0].what.body, near1);
}

TEST_F(RayRow, ARayStartingInsideAShapePassesOutOfIt) {
  BodyHit hit;
  ASSERT_TRUE(world.raycast(Vec3(5, 0, 0), Vec3(1, 0, 0), 100, hit));
  EXPECT_EQ(hit.what.body, mid2);
}

TEST_F(RayRow, ADirectionOfZeroLengthHitsNothing) {
  BodyHit hit;
  EXPECT_FALSE(world.raycast(Vec3(0.0f), Vec3(0.0f), 100, hit));
}

// The nearest hit is found by walking the tree nearest node first and stopping early;
// raycastAll walks every body the ray crosses. On a crowd of compound bodies with mixed
// layers and triggers, some moved since the tree was built, both must agree.
TEST(Raycast, FindsInACrowdTheHitThatEveryHitListsFirst) {
  PhysicsWorld world;
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> at(-20, 20), size(0.2f, 1.5f), unit(0, 1);
  std::vector<BodyId> movers;
  for (int i = 0; i < 300; ++i) {
    BodyDesc d =
        staticBody(Vec3(at(rng), at(rng) * 0.2f, at(rng)), ShapeDesc::box(Vec3(size(rng))));
    d.shapes[0].onLayer(i % 3).trigger(unit(rng) < 0.3f);
    d.shapes.push_back(ShapeDesc::sphere(size(rng)).at(Vec3(0, 1, 0)).onLayer((i + 1) % 3));
    if (i % 4 == 0) d.motion = Motion::Kinematic;
    const BodyId id = world.addBody(d);
    if (i % 4 == 0) movers.push_back(id);
  }
  // Bullet's broadphase keeps bodies that stay put in a tree of their own, and moves a body
  // back to the other tree when it moves: both trees must be walked.
  for (int i = 0; i < 4; ++i) world.step(0.02f);
  for (BodyId id : movers) world.setPose(id, Vec3(at(rng), 0, at(rng)), Quat(1, 0, 0, 0));
  int hitsSeen = 0;
  for (int r = 0; r < 400; ++r) {
    const Vec3 origin(at(rng) * 1.5f, at(rng) * 0.3f, at(rng) * 1.5f);
    const Vec3 direction(at(rng), at(rng) * 0.2f, at(rng));
    QueryFilter filter;
    filter.layerMask = 1u + static_cast<uint32_t>(r % 7);  // some of layers 0..2
    filter.includeTriggers = r % 2 == 0;
    const float range = r % 5 == 0 ? 8.0f : 60.0f;
    BodyHit nearest;
    std::vector<BodyHit> every;
    const bool hit = world.raycast(origin, direction, range, nearest, filter);
    ASSERT_EQ(hit, world.raycastAll(origin, direction, range, every, filter) > 0) << "ray " << r;
    if (!hit) continue;
    ++hitsSeen;
    EXPECT_EQ(nearest.what.body, every[0].what.body) << "ray " << r;
    EXPECT_EQ(nearest.what.shape, every[0].what.shape) << "ray " << r;
    EXPECT_NEAR(nearest.distance, every[0].distance, 1e-4f) << "ray " << r;
  }
  EXPECT_GT(hitsSeen, 50);  // the rays mostly cross the crowd
}

TEST(Raycast, SeesTriggersOnlyWhenAsked) {
  PhysicsWorld world;
  const BodyId trigger = world.addBody(staticTrigger(Vec3(3, 0, 0), ShapeDesc::sphere(1)));
  const BodyId solid = world.addBody(staticBody(Vec3(8, 0, 0), ShapeDesc::sphere(1)));
  BodyHit hit;
  ASSERT_TRUE(world.raycast(Vec3(0.0f), Vec3(1, 0, 0), 50, hit));
  EXPECT_EQ(hit.what.body, trigger);
  QueryFilter solidOnly;
  solidOnly.includeTriggers = false;
  ASSERT_TRUE(world.raycast(Vec3(0.0f), Vec3(1, 0, 0), 50, hit, solidOnly));
  EXPECT_EQ(hit.what.body, solid);
  EXPECT_NEAR(hit.distance, 7.0f, 1e-3f);
}

TEST(Raycast, SeesBodiesWhereTheLastStepOrAPlacementLeftThem) {
  PhysicsWorld world;
  BodyDesc d = dynamicBody(Vec3(0, 10, 0));
  d.useGravity = false;
  const BodyId ball = world.addBody(d);
  world.setVelocity(ball, Vec3(50, 0, 0));  // 1 m per step
  for (int i = 0; i < 5; ++i) world.step(kDt);
  BodyHit hit;
  ASSERT_TRUE(world.raycast(Vec3(5, 20, 0), Vec3(0, -1, 0), 50, hit));
  EXPECT_NEAR(hit.point.y, 10.5f, 1e-3f);

  const BodyId wall = world.addBody(staticBody(Vec3(0.0f), ShapeDesc::box(Vec3(1))));
  world.setPose(wall, Vec3(-20, 0, 0), identityRotation());
  ASSERT_TRUE(world.raycast(Vec3(-30, 0, 0), Vec3(1, 0, 0), 50, hit));
  EXPECT_EQ(hit.what.body, wall);
  EXPECT_NEAR(hit.distance, 9.0f, 1e-3f);
}

TEST(Raycast, NamesTheShapeOfACompoundBody) {
  PhysicsWorld world;
  int tagA = 0, tagB = 0;
  BodyDesc d = staticBody(Vec3(0.0f), ShapeDesc::box(Vec3(0.5f)).at(Vec3(-3, 0, 0)));
  d.shapes[0].user = &tagA;
  d.shapes.push_back(ShapeDesc::sphere(0.5f).at(Vec3(3, 0, 0)));
  d.shapes[1].user = &tagB;
  const BodyId id = world.addBody(d);
  BodyHit hit;
  ASSERT_TRUE(world.raycast(Vec3(3, 10, 0), Vec3(0, -1, 0), 50, hit));
  EXPECT_EQ(hit.what.body, id);
  EXPECT_EQ(hit.what.shape, 1);
  EXPECT_EQ(hit.what.shapeUser, &tagB);
  world.setShapeEnabled(id, 1, false);
  EXPECT_FALSE(world.raycast(Vec3(3, 10, 0), Vec3(0, -1, 0), 50, hit));
  ASSERT_TRUE(world.raycast(Vec3(-3, 10, 0), Vec3(0, -1, 0), 50, hit));
  EXPECT_EQ(hit.what.shape, 0);
  EXPECT_EQ(hit.what.shapeUser, &tagA);
}

TEST(Raycast, HitsAHeightFieldWhereItsSamplesSay) {
  PhysicsWorld world;
  auto field = std::make_shared<HeightFieldData>();
  field->columns = 5;
  field->rows = 3;
  field->cellSize = 2;
  field->heights.assign(15, 1.0f);
  field->heights[2 * 5 + 4] = 3.0f;  // the corner sample at column 4, row 2: (8, 3, 4)
  const BodyId ground = world.addBody(staticBody(Vec3(10, 0, 0), ShapeDesc::heightFieldOf(field)));
  expectVec(world.position(ground), Vec3(10, 0, 0), 0);
  BodyHit hit;
  ASSERT_TRUE(world.raycast(Vec3(12, 50, 2), Vec3(0, -1, 0), 100, hit));
  EXPECT_NEAR(hit.point.y, 1.0f, 1e-3f);
  expectVec(hit.normal, Vec3(0, 1, 0), 1e-3f);
  ASSERT_TRUE(world.raycast(Vec3(17.99f, 50, 3.99f), Vec3(0, -1, 0), 100, hit));
  EXPECT_NEAR(hit.point.y, 3.0f, 0.05f);
  EXPECT_FALSE(world.raycast(Vec3(18.5f, 50, 2), Vec3(0, -1, 0), 100, hit));  // past the edge
}

// Shapes whose surfaces lie 0.05 inside or outside a sphere of radius 2 at the origin.
TEST(OverlapSphere, FindsExactlyTheShapesWithinItsRadius) {
  PhysicsWorld world;
  auto mesh = std::make_shared<TriangleMeshData>();
  mesh->vertices = {Vec3(-5, 0, -5), Vec3(5, 0, -5), Vec3(5, 0, 5), Vec3(-5, 0, 5)};
  mesh->indices = {0, 1, 2, 0, 2, 3};
  struct Placed {
    BodyDesc desc;
    bool inside;
  };
  const float in = 0.05f;
  std::vector<Placed> cases = {
      {staticBody(Vec3(2.5f - in, 0, 0), ShapeDesc::sphere(0.5f)), true},
      {staticBody(Vec3(-2.5f - in, 0, 0), ShapeDesc::sphere(0.5f)), false},
      {staticBody(Vec3(0, 3 - in, 0), ShapeDesc::box(Vec3(1))), true},
      {staticBody(Vec3(0, -3 - in, 0), ShapeDesc::box(Vec3(1))), false},
      // Box corner towards the centre: nearest point (1.4, 1.4, 0) is 1.98 away.
      {staticBody(Vec3(2.4f, 2.4f, 0), ShapeDesc::box(Vec3(1, 1, 1))), true},
      {staticBody(Vec3(2.45f, 2.45f, 0), ShapeDesc::box(Vec3(1, 1, 1))), false},
      {staticBody(Vec3(0, 0, 2.25f - in), ShapeDesc::capsule(0.25f, 3, Axis::Y)), true},
      {staticBody(Vec3(0, 0, -2.25f - in), ShapeDesc::capsule(0.25f, 3, Axis::Y)), false},
      // Capsule along x: its cap ends 2 from its centre (half segment 1.5, radius 0.5).
      {staticBody(Vec3(-4 - in, 0, 0), ShapeDesc::capsule(0.5f, 4, Axis::X)), false},
      {staticBody(Vec3(0, -4 + in, 0), ShapeDesc::capsule(0.5f, 4, Axis::Y)), true},
      {staticBody(Vec3(0, 0, 0), ShapeDesc::sphere(0.1f)), true},  // wholly inside
      {staticBody(Vec3(0, -2 + in, 0), ShapeDesc::triangleMesh(mesh)), true},
      {staticBody(Vec3(0, 2 + in, 0), ShapeDesc::triangleMesh(mesh)), false},
  };
  std::vector<BodyId> ids;
  for (auto& c : cases) ids.push_back(world.addBody(c.desc));
  std::vector<ShapeRef> found;
  world.overlapSphere(Vec3(0.0f), 2, found);
  for (size_t i = 0; i < cases.size(); ++i) {
    const bool got = std::any_of(found.begin(), found.end(),
                                 [&](const ShapeRef& r) { return r.body == ids[i]; });
    EXPECT_EQ(got, cases[i].inside) << "case " << i;
  }
  EXPECT_EQ(found.size(), static_cast<size_t>(std::count_if(cases.begin(), cases.end(),
                                                            [](auto& c) { return c.inside; })));
}

TEST(OverlapSphere, HonoursTheMaskAndTheTriggerFlag) {
  PhysicsWorld world;
  BodyDesc a = staticBody(Vec3(1, 0, 0), ShapeDesc::sphere(0.5f));
  a.layer = 3;
  const BodyId onThree = world.addBody(a);
  const BodyId trigger = world.addBody(staticTrigger(Vec3(-1, 0, 0), ShapeDesc::sphere(0.5f)));
  std::vector<ShapeRef> found;
  QueryFilter mask;
  mask.layerMask = 1u << 3;
  ASSERT_EQ(world.overlapSphere(Vec3(0.0f), 1, found, mask), 1);
  EXPECT_EQ(found[0].body, onThree);
  QueryFilter noTriggers;
  noTriggers.includeTriggers = false;
  ASSERT_EQ(world.overlapSphere(Vec3(0.0f), 1, found, noTriggers), 1);
  EXPECT_EQ(found[0].body, onThree);
  ASSERT_EQ(world.overlapSphere(Vec3(0.0f), 1, found), 2);
  EXPECT_TRUE(found[0].body == trigger || found[1].body == trigger);
}

TEST(OverlapSphere, ReportsEachShapeOfABodyThatTouches) {
  PhysicsWorld world;
  BodyDesc d = dynamicBody(Vec3(0, 5, 0), ShapeDesc::sphere(0.3f).at(Vec3(0.5f, 0, 0)));
  d.shapes.push_back(ShapeDesc::sphere(0.3f).at(Vec3(-0.5f, 0, 0)));
  d.shapes.push_back(ShapeDesc::sphere(0.3f).at(Vec3(0, 0, 4)));
  const BodyId id = world.addBody(d);
  std::vector<ShapeRef> found;
  ASSERT_EQ(world.overlapSphere(Vec3(0, 5, 0), 0.5f, found), 2);
  EXPECT_EQ(found[0].body, id);
  EXPECT_EQ(found[0].shape + found[1].shape, 1);  // shapes 0 and 1, not 2
}

TEST(OverlapSphere, DoesNotSeeDisabledBodies) {
  PhysicsWorld world;
  const BodyId id = world.addBody(staticBody(Vec3(0.0f), ShapeDesc::sphere(1)));
  std::vector<ShapeRef> found;
  world.setEnabled(id, false);
  EXPECT_EQ(world.overlapSphere(Vec3(0.0f), 1, found), 0);
  world.setEnabled(id, true);
  EXPECT_EQ(world.overlapSphere(Vec3(0.0f), 1, found), 1);
}

// A kinematic body is found where its moves took it, also after standing a long while
// (its bounds are refreshed only in the steps that move it).
TEST(Queries, FindAKinematicBodyWhereItsLastMoveTookIt) {
  PhysicsWorld world;
  BodyDesc d = dynamicBody(Vec3(0.0f), ShapeDesc::box(Vec3(0.5f)));
  d.motion = Motion::Kinematic;
  const BodyId walker = world.addBody(d);
  auto foundAt = [&](float x) {
    BodyHit hit;
    return world.raycast(Vec3(x, 10, 0), Vec3(0, -1, 0), 20, hit) && hit.what.body == walker;
  };
  for (float x : {1.0f, 2.0f, 3.0f}) {
    world.movePosition(walker, Vec3(x, 0, 0));
    world.step(kDt);
  }
  EXPECT_TRUE(foundAt(3));
  EXPECT_FALSE(foundAt(1.8f));
  for (int i = 0; i < 200; ++i) world.step(kDt);  // 4 s standing
  EXPECT_TRUE(foundAt(3));
  world.movePosition(walker, Vec3(6, 0, 0));
  world.step(kDt);
  EXPECT_TRUE(foundAt(6));
  EXPECT_FALSE(foundAt(3));
}

}  // namespace
}  // namespace sky::test
