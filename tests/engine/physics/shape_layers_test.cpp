// Shapes on layers of their own: a body's shape that names a layer is found by queries
// and collides as that layer, while it moves with its body.
#include <gtest/gtest.h>

#include "tests/engine/physics/world_helpers.h"

namespace sky::test {
namespace {

constexpr int kBodyLayer = 9;
constexpr int kChildLayer = 13;

// A kinematic body on layer 9: a unit box at its origin, and a trigger sphere of radius
// 0.5 on layer 13 at 3 m above it (an enemy and its aim target).
struct Carrier : public ::testing::Test {
  PhysicsWorld world;
  BodyId body;
  Carrier() {
    BodyDesc d = dynamicBody(Vec3(0.0f), ShapeDesc::box(Vec3(0.5f)));
    d.motion = Motion::Kinematic;
    d.layer = kBodyLayer;
    d.shapes.push_back(ShapeDesc::sphere(0.5f).at(Vec3(0, 3, 0)).trigger().onLayer(kChildLayer));
    body = world.addBody(d);
  }
  // The shape a ray along +x at height y finds, or -1.
  int rayAt(float y, uint32_t mask) {
    QueryFilter f;
    f.layerMask = mask;
    BodyHit hit;
    return world.raycast(Vec3(-5, y, 0), Vec3(1, 0, 0), 10, hit, f) ? hit.what.shape : -1;
  }
  int overlapAt(float y, uint32_t mask) {
    QueryFilter f;
    f.layerMask = mask;
    std::vector<ShapeRef> found;
    world.overlapSphere(Vec3(0, y, 0), 0.2f, found, f);
    if (found.size() > 1) return 99;  // never: the probe touches one shape
    return found.empty() ? -1 : found[0].shape;
  }
};

struct MaskCase {
  const char* name;
  float y;        // 0: through the box, 3: through the sphere
  uint32_t mask;  // of the query
  int shape;      // found, or -1
};

class ShapeLayerQueries : public Carrier, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(ShapeLayerQueries, SeeEachShapeAsItsOwnLayer) {
  const MaskCase c = GetParam();
  EXPECT_EQ(rayAt(c.y, c.mask), c.shape);
  EXPECT_EQ(overlapAt(c.y, c.mask), c.shape);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShapeLayerQueries,
    ::testing::Values(MaskCase{"ChildByItsLayer", 3, 1u << kChildLayer, 1},
                      MaskCase{"ChildNotByTheBodysLayer", 3, 1u << kBodyLayer, -1},
                      MaskCase{"ChildByAllLayers", 3, 0xffffffffu, 1},
                      MaskCase{"BoxByTheBodysLayer", 0, 1u << kBodyLayer, 0},
                      MaskCase{"BoxNotByTheChildsLayer", 0, 1u << kChildLayer, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Carrier, ShapesWithoutALayerOfTheirOwnFollowTheBody) {
  EXPECT_EQ(world.shapeLayer(body, 0), kBodyLayer);
  EXPECT_EQ(world.shapeLayer(body, 1), kChildLayer);
  world.setLayer(body, 4);
  EXPECT_EQ(world.shapeLayer(body, 0), 4);
  EXPECT_EQ(world.shapeLayer(body, 1), kChildLayer);
  EXPECT_EQ(rayAt(0, 1u << 4), 0);
  EXPECT_EQ(rayAt(0, 1u << kBodyLayer), -1);
  EXPECT_EQ(rayAt(3, 1u << kChildLayer), 1);
  // A new layer given to the shape itself.
  world.setShape(body, 1, ShapeDesc::sphere(0.5f).at(Vec3(0, 3, 0)).trigger().onLayer(5));
  EXPECT_EQ(rayAt(3, 1u << kChildLayer), -1);
  EXPECT_EQ(rayAt(3, 1u << 5), 1);
}

TEST(ShapeLayer, OutOfRangeIsLoggedAndTheBodysIsUsed) {
  Log log;
  PhysicsWorld world(&log);
  BodyDesc d = staticBody(Vec3(0.0f), ShapeDesc::box(Vec3(0.5f)).onLayer(40));
  d.layer = 3;
  const BodyId b = world.addBody(d);
  EXPECT_TRUE(log.contains("layer 40 is outside 0..31"));
  EXPECT_EQ(world.shapeLayer(b, 0), 3);
}

// A dynamic body on layer 1 standing on a stilt: a unit box at its origin and, 2 m below
// it, a unit box on layer 2. It falls from 3 m onto ground on layer 3 (top at y = 0):
// on the stilt it rests at 2.5, on its own box at 0.5.
struct StiltCase {
  const char* name;
  int offA, offB;  // a layer pair that does not collide
  float restY;
  int landedOn;  // the body's shape of the collision
};

class ChildLayerCollisions : public ::testing::TestWithParam<StiltCase> {};

TEST_P(ChildLayerCollisions, FollowTheChildsLayerInTheTable) {
  const StiltCase c = GetParam();
  PhysicsWorld world;
  BodyDesc g = groundBox();
  g.layer = 3;
  world.addBody(g);
  BodyDesc d = dynamicBody(Vec3(0, 3, 0), ShapeDesc::box(Vec3(0.5f)));
  d.layer = 1;
  d.shapes.push_back(ShapeDesc::box(Vec3(0.5f)).at(Vec3(0, -2, 0)).onLayer(2));
  const BodyId body = world.addBody(d);
  world.setLayersCollide(c.offA, c.offB, false);
  int landedOn = -1;
  for (int i = 0; i < 150; ++i) {
    world.step(kDt);
    for (const ContactEvent& e : world.events())
      if (e.kind == ContactKind::CollisionEnter && landedOn < 0) landedOn = e.b.shape;
    world.clearEvents();
  }
  EXPECT_NEAR(world.position(body).y, c.restY, 0.03f);
  EXPECT_EQ(landedOn, c.landedOn);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChildLayerCollisions,
                         ::testing::Values(StiltCase{"AllCollide", 5, 6, 2.5f, 1},
                                           StiltCase{"ChildPassesThrough", 2, 3, 0.5f, 0},
                                           StiltCase{"BodysLayerOffChildHolds", 1, 3, 2.5f, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// A trigger child on layer 2 of a kinematic body on layer 1, sunk into ground on layer 3.
struct TriggerLayerCase {
  const char* name;
  int offA, offB;  // a layer pair that does not collide
  bool enters;
};

class ChildLayerTriggers : public ::testing::TestWithParam<TriggerLayerCase> {};

TEST_P(ChildLayerTriggers, FollowTheChildsLayerInTheTable) {
  const TriggerLayerCase c = GetParam();
  PhysicsWorld world;
  BodyDesc g = groundBox();
  g.layer = 3;
  world.addBody(g);
  world.setLayersCollide(c.offA, c.offB, false);
  BodyDesc d = dynamicBody(Vec3(0, 3, 0), ShapeDesc::box(Vec3(0.5f)));
  d.motion = Motion::Kinematic;
  d.layer = 1;
  d.shapes.push_back(ShapeDesc::sphere(0.5f).at(Vec3(0, -3, 0)).trigger().onLayer(2));
  world.addBody(d);
  world.step(kDt);
  ASSERT_EQ(world.events().size(), c.enters ? 1u : 0u);
  if (c.enters) {
    EXPECT_EQ(world.events()[0].kind, ContactKind::TriggerEnter);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ChildLayerTriggers,
                         ::testing::Values(TriggerLayerCase{"AllCollide", 5, 6, true},
                                           TriggerLayerCase{"ChildsLayerOff", 2, 3, false},
                                           TriggerLayerCase{"BodysLayerOff", 1, 3, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sky::test
