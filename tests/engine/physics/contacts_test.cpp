// Contact events: trigger enter and exit, collision enter, and pairs that end by removal.
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "engine/math/rotation.h"
#include "tests/engine/physics/world_helpers.h"

namespace sky::test {
namespace {

// Steps the world, keeping every event with the step it came after (1-based).
struct Recorded {
  ContactEvent event;
  int step;
  std::vector<ContactPoint> points;
};

struct EventWorld {
  PhysicsWorld world;
  std::vector<Recorded> seen;
  int steps = 0;
  void run(int n, const std::function<void()>& eachStep = {}) {
    for (int i = 0; i < n; ++i) {
      if (eachStep) eachStep();
      world.step(kDt);
      ++steps;
      drain();
    }
  }
  void drain() {
    const auto& points = world.eventPoints();
    for (const ContactEvent& e : world.events())
      seen.push_back(
          {e,
           steps,
           {points.begin() + e.firstPoint, points.begin() + e.firstPoint + e.pointCount}});
    world.clearEvents();
  }
  int count(ContactKind kind) const {
    int n = 0;
    for (auto& r : seen) n += r.event.kind == kind;
    return n;
  }
};

// A static trigger box of half size 1 at the origin, and a ball of radius 0.5 flying
// through it along +x at 5 m/s without gravity.
struct TriggerCrossing : public EventWorld, public ::testing::Test {
  BodyId trigger, ball;
  TriggerCrossing() {
    trigger = world.addBody(staticTrigger(Vec3(0.0f), ShapeDesc::box(Vec3(1))));
    BodyDesc d = dynamicBody(Vec3(-5, 0, 0));
    d.useGravity = false;
    d.angularDrag = 0;
    ball = world.addBody(d);
    world.setVelocity(ball, Vec3(5, 0, 0));
  }
};

TEST_F(TriggerCrossing, SendsOneEnterAndOneExit) {
  run(200);  // 20 m: through and well out
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].event.kind, ContactKind::TriggerEnter);
  EXPECT_EQ(seen[1].event.kind, ContactKind::TriggerExit);
  for (auto& r : seen) {
    EXPECT_EQ(r.event.a.body, trigger);
    EXPECT_EQ(r.event.b.body, ball);
  }
  // Surfaces meet at x = -1.5 (step 35) and part at x = 1.5 (step 65); contacts are
  // found at the start of a step, and a pair lasts until the shapes are a little apart.
  EXPECT_GE(seen[0].step, 35);
  EXPECT_LE(seen[0].step, 37);
  EXPECT_GE(seen[1].step, 65);
  EXPECT_LE(seen[1].step, 68);
  // The trigger pushed nothing.
  expectVec(world.velocity(ball), Vec3(5, 0, 0), 1e-5f);
}

// A crowd crossing a row of triggers, most pairs carried over from step to step and a
// few starting or ending (first a few pairs at a time, then hundreds: both ways of
// matching them to the last step's are used). Each step's events come in the order of
// their pairs (lower body slot first, then shapes), each pair alternates enter and exit,
// and the pairs inside at the end are those whose shapes overlap.
TEST(TriggerCrowd, EventsComeInPairOrderAndEachPairAlternates) {
  EventWorld w;
  std::vector<BodyId> boxes, balls;
  for (int i = 0; i < 5; ++i)
    boxes.push_back(w.world.addBody(staticTrigger(Vec3(i * 4.0f, 0, 0), ShapeDesc::box(Vec3(1)))));
  for (int i = 0; i < 200; ++i) {
    BodyDesc d = dynamicBody(Vec3(-3.0f - 0.06f * i, 0, (i % 5) * 0.4f - 0.8f),
                             ShapeDesc::sphere(0.4f).trigger());
    d.motion = Motion::Kinematic;
    balls.push_back(w.world.addBody(d));
  }
  using Pair = std::tuple<uint32_t, uint32_t, int, int>;
  std::map<Pair, bool> inside;
  size_t events = 0;
  w.run(150, [&] {
    for (size_t i = 0; i < balls.size(); ++i)
      if ((w.steps + static_cast<int>(i)) % 7 != 0)  // some stand still now and then
        w.world.movePosition(balls[i], w.world.position(balls[i]) + Vec3(0.15f, 0, 0));
  });
  int lastStep = -1;
  Pair last{};
  for (const Recorded& r : w.seen) {
    const Pair p{r.event.a.body.slot, r.event.b.body.slot, r.event.a.shape, r.event.b.shape};
    if (r.step == lastStep) {
      EXPECT_LT(last, p) << "step " << r.step;
    }
    lastStep = r.step;
    last = p;
    const bool enters = r.event.kind == ContactKind::TriggerEnter;
    ASSERT_TRUE(enters || r.event.kind == ContactKind::TriggerExit);
    EXPECT_NE(inside[p], enters) << "a pair entered or left twice, step " << r.step;
    inside[p] = enters;
    ++events;
  }
  EXPECT_GT(events, 1000u);  // every ball crossed several boxes
  for (BodyId ball : balls)
    for (BodyId box : boxes) {
      const Vec3 c = w.world.position(ball), b = w.world.position(box);
      const bool overlaps = std::abs(c.x - b.x) < 1.4f && std::abs(c.z - b.z) < 1.4f;
      const Pair p{std::min(ball.slot, box.slot), std::max(ball.slot, box.slot), 0, 0};
      const bool near = std::abs(c.x - b.x) > 1.35f && std::abs(c.x - b.x) < 1.45f;
      if (!near) {
        EXPECT_EQ(inside[p], overlaps) << "ball at x " << c.x << ", box at " << b.x;
      }
    }
}

// Who hears the pair decides what is told: nobody hearing enters gets no enter event,
// the exit still comes; a body that hears enters on either side gets both.
TEST(TriggerHearing, EntersNobodyHearsAreNotTold) {
  const struct {
    bool triggerEnters, ballEnters;
    int enters;
  } cases[] = {{false, false, 0}, {true, false, 1}, {false, true, 1}};
  for (const auto& c : cases) {
    EventWorld w;
    const BodyId volume = w.world.addBody(staticTrigger(Vec3(0.0f), ShapeDesc::box(Vec3(1))));
    BodyDesc d = dynamicBody(Vec3(-5, 0, 0));
    d.useGravity = false;
    const BodyId crossing = w.world.addBody(d);
    w.world.setVelocity(crossing, Vec3(5, 0, 0));
    w.world.setHearing(volume, c.triggerEnters, true);
    w.world.setHearing(crossing, c.ballEnters, false);
    w.run(200);
    EXPECT_EQ(w.count(ContactKind::TriggerEnter), c.enters) << c.triggerEnters << c.ballEnters;
    EXPECT_EQ(w.count(ContactKind::TriggerExit), 1) << c.triggerEnters << c.ballEnters;
  }
}

enum class Ending { RemoveBall, DisableBall, DisableBallShape, RemoveTrigger };

class EndingInsideATrigger : public TriggerCrossing,
                             public ::testing::WithParamInterface<Ending> {};

TEST_P(EndingInsideATrigger, SendsTheExitAtOnceAndNothingAfter) {
  run(60);  // the ball is inside
  ASSERT_EQ(seen.size(), 1u);
  switch (GetParam()) {
    case Ending::RemoveBall:
      world.removeBody(ball);
      break;
    case Ending::DisableBall:
      world.setEnabled(ball, false);
      break;
    case Ending::DisableBallShape:
      world.setShapeEnabled(ball, 0, false);
      break;
    case Ending::RemoveTrigger:
      world.removeBody(trigger);
      break;
  }
  drain();  // the exit is there before any further step
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].event.kind, ContactKind::TriggerExit);
  EXPECT_EQ(seen[1].event.a.body, trigger);
  EXPECT_EQ(seen[1].event.b.body, ball);
  run(100);
  EXPECT_EQ(seen.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Cases, EndingInsideATrigger,
                         ::testing::Values(Ending::RemoveBall, Ending::DisableBall,
                                           Ending::DisableBallShape, Ending::RemoveTrigger));

TEST_F(TriggerCrossing, ReEnablingInsideEntersAgain) {
  run(60);
  world.setEnabled(ball, false);
  run(1);
  world.setEnabled(ball, true);
  run(3);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[2].event.kind, ContactKind::TriggerEnter);
}

// One kinematic shape placed 0.02 into, or 0.02 short of, a static trigger: a box of half
// size 1 at the origin, or a flat height field at y = 1 (then the shape is the trigger).
// Against the box also shapes wholly inside it, inside only its margin, far from it, and
// beside an edge where their bounds overlap the box but the shapes do not.
struct OverlapCase {
  const char* name;
  ShapeDesc shape;
  Vec3 at;
  bool onGround;
  bool enters;
};

class TriggerOverlap : public ::testing::TestWithParam<OverlapCase> {};

TEST_P(TriggerOverlap, StartsWhenTheShapesMeet) {
  const OverlapCase c = GetParam();
  EventWorld w;
  if (c.onGround) {
    auto field = std::make_shared<HeightFieldData>();
    field->columns = field->rows = 5;
    field->heights.assign(25, 1.0f);
    w.world.addBody(staticBody(Vec3(-2, 0, -2), ShapeDesc::heightFieldOf(field)));
  } else {
    w.world.addBody(staticTrigger(Vec3(0.0f), ShapeDesc::box(Vec3(1))));
  }
  BodyDesc d = dynamicBody(c.at, ShapeDesc(c.shape).trigger(c.onGround));
  d.motion = Motion::Kinematic;
  w.world.addBody(d);
  w.run(2);
  EXPECT_EQ(w.count(ContactKind::TriggerEnter), c.enters ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TriggerOverlap,
    ::testing::Values(
        OverlapCase{"SphereIn", ShapeDesc::sphere(0.5f), Vec3(1.48f, 0, 0), false, true},
        OverlapCase{"SphereOut", ShapeDesc::sphere(0.5f), Vec3(1.52f, 0, 0), false, false},
        OverlapCase{"CapsuleIn", ShapeDesc::capsule(0.3f, 2), Vec3(0, 0, 1.28f), false, true},
        OverlapCase{"CapsuleOut", ShapeDesc::capsule(0.3f, 2), Vec3(0, 0, 1.32f), false, false},
        OverlapCase{"CapsuleEndIn", ShapeDesc::capsule(0.3f, 2), Vec3(0, 1.98f, 0), false, true},
        OverlapCase{"CapsuleEndOut", ShapeDesc::capsule(0.3f, 2), Vec3(0, 2.02f, 0), false, false},
        OverlapCase{"BoxIn", ShapeDesc::box(Vec3(0.5f)), Vec3(0, -1.48f, 0), false, true},
        OverlapCase{"BoxOut", ShapeDesc::box(Vec3(0.5f)), Vec3(0, -1.52f, 0), false, false},
        OverlapCase{"SphereDeepInside", ShapeDesc::sphere(0.5f), Vec3(0.0f), false, true},
        OverlapCase{"TurnedBoxInside",
                    ShapeDesc::box(Vec3(0.3f)).at(Vec3(0), fromEuler({0, 45, 0})), Vec3(0.5f, 0, 0),
                    false, true},
        OverlapCase{"SphereInTheMargin", ShapeDesc::sphere(0.02f), Vec3(0.97f, 0, 0), false, true},
        OverlapCase{"SphereFarOut", ShapeDesc::sphere(0.5f), Vec3(3, 0, 0), false, false},
        OverlapCase{"SphereAtAnEdgeIn", ShapeDesc::sphere(0.5f), Vec3(1.3f, 1.3f, 0), false, true},
        OverlapCase{"SphereAtAnEdgeOut", ShapeDesc::sphere(0.5f), Vec3(1.37f, 1.37f, 0), false,
                    false},
        OverlapCase{"SphereOnGroundIn", ShapeDesc::sphere(0.5f), Vec3(0, 1.48f, 0), true, true},
        OverlapCase{"SphereOnGroundOut", ShapeDesc::sphere(0.5f), Vec3(0, 1.52f, 0), true, false},
        OverlapCase{"BoxOnGroundIn", ShapeDesc::box(Vec3(0.4f)), Vec3(1, 1.38f, 1), true, true},
        OverlapCase{"BoxOnGroundOut", ShapeDesc::box(Vec3(0.4f)), Vec3(1, 1.42f, 1), true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TriggerShapes, EachShapeOfABodyEntersOnItsOwn) {
  EventWorld w;
  const BodyId trigger = w.world.addBody(staticTrigger(Vec3(0.0f), ShapeDesc::sphere(2)));
  BodyDesc d = dynamicBody(Vec3(0.0f), ShapeDesc::box(Vec3(0.3f)).at(Vec3(1, 0, 0)));
  d.shapes.push_back(ShapeDesc::box(Vec3(0.3f)).at(Vec3(-1, 0, 0)));
  d.useGravity = false;
  const BodyId body = w.world.addBody(d);
  w.run(3);
  ASSERT_EQ(w.count(ContactKind::TriggerEnter), 2);
  EXPECT_NE(w.seen[0].event.b.shape, w.seen[1].event.b.shape);
  w.world.setShapeEnabled(body, 1, false);
  w.drain();
  ASSERT_EQ(w.count(ContactKind::TriggerExit), 1);
  EXPECT_EQ(w.seen.back().event.b.shape, 1);
  EXPECT_EQ(w.seen.back().event.a.body, trigger);
  w.run(5);  // shape 0 stays inside
  EXPECT_EQ(w.count(ContactKind::TriggerExit), 1);
}

TEST(TriggerShapes, ARemovedShapeExitsAndItsIndexIsReused) {
  EventWorld w;
  w.world.addBody(staticTrigger(Vec3(0.0f), ShapeDesc::sphere(2)));
  BodyDesc d = dynamicBody(Vec3(0.0f), ShapeDesc::box(Vec3(0.3f)).at(Vec3(1, 0, 0)));
  d.useGravity = false;
  const BodyId body = w.world.addBody(d);
  const int second = w.world.addShape(body, ShapeDesc::sphere(0.2f).at(Vec3(-1, 0, 0)));
  EXPECT_EQ(second, 1);
  w.run(2);
  ASSERT_EQ(w.count(ContactKind::TriggerEnter), 2);
  w.world.removeShape(body, 0);
  w.drain();
  ASSERT_EQ(w.count(ContactKind::TriggerExit), 1);
  EXPECT_EQ(w.seen.back().event.b.shape, 0);
  EXPECT_FALSE(w.world.isShapeEnabled(body, 0));
  EXPECT_EQ(w.world.addShape(body, ShapeDesc::box(Vec3(0.1f))), 0);  // the free index again
  w.run(2);
  EXPECT_EQ(w.count(ContactKind::TriggerEnter), 3);
  EXPECT_EQ(w.count(ContactKind::TriggerExit), 1);
}

TEST(Collision, ABallLandingSendsOneEnterWithItsContact) {
  EventWorld w;
  const BodyId ground = w.world.addBody(groundBox());
  const BodyId ball = w.world.addBody(dynamicBody(Vec3(0, 2, 0)));
  w.run(150);  // falls 1.5 m in about 0.55 s, then rests
  ASSERT_EQ(w.seen.size(), 1u);
  const ContactEvent& e = w.seen[0].event;
  const std::vector<ContactPoint>& points = w.seen[0].points;
  EXPECT_EQ(e.kind, ContactKind::CollisionEnter);
  EXPECT_EQ(e.a.body, ground);
  EXPECT_EQ(e.b.body, ball);
  ASSERT_GE(e.pointCount, 1);
  expectVec(points[0].normal, Vec3(0, -1, 0), 1e-3f);  // from the ball towards the ground
  EXPECT_NEAR(points[0].pointOnA.y, 0.0f, 0.05f);
  EXPECT_NEAR(points[0].pointOnB.y, 0.0f, 0.05f);
  EXPECT_LE(points[0].separation, 0.0f);
  EXPECT_NEAR(w.world.position(ball).y, 0.5f, 0.02f);
}

TEST(Collision, ABouncingBallEntersAgainAtEachLanding) {
  EventWorld w;
  BodyDesc g = groundBox();
  g.restitution = 1;
  w.world.addBody(g);
  BodyDesc b = dynamicBody(Vec3(0, 3, 0));
  b.restitution = 0.8f;
  w.world.addBody(b);
  w.run(200);
  EXPECT_GE(w.count(ContactKind::CollisionEnter), 2);
}

TEST(Layers, BodiesOnLayersThatDoNotCollidePassThroughSilently) {
  EventWorld w;
  BodyDesc g = groundBox();
  g.layer = 2;
  w.world.addBody(g);
  BodyDesc t = staticTrigger(Vec3(0, 1, 0), ShapeDesc::box(Vec3(2, 0.5f, 2)));
  t.layer = 2;
  w.world.addBody(t);
  BodyDesc b = dynamicBody(Vec3(0, 3, 0));
  b.layer = 1;
  const BodyId ball = w.world.addBody(b);
  w.world.setLayersCollide(1, 2, false);
  EXPECT_FALSE(w.world.layersCollide(2, 1));
  w.run(60);
  EXPECT_TRUE(w.seen.empty());
  EXPECT_LT(w.world.position(ball).y, -1.0f);
}

TEST(Layers, TurningALayerPairBackOnRestoresContacts) {
  EventWorld w;
  BodyDesc g = groundBox();
  g.layer = 2;
  w.world.addBody(g);
  BodyDesc b = dynamicBody(Vec3(0, 0.45f, 0));
  b.layer = 1;
  const BodyId ball = w.world.addBody(b);
  w.world.setLayersCollide(1, 2, false);
  w.run(2);
  w.world.setLayersCollide(1, 2, true);
  w.run(60);
  EXPECT_EQ(w.count(ContactKind::CollisionEnter), 1);
  EXPECT_NEAR(w.world.position(ball).y, 0.5f, 0.05f);
}

TEST(Triggers, StaticShapesInsideAStaticTriggerSendNothing) {
  EventWorld w;
  w.world.addBody(staticTrigger(Vec3(0.0f), ShapeDesc::box(Vec3(5))));
  w.world.addBody(staticBody(Vec3(1, 0, 0), ShapeDesc::sphere(1)));
  w.run(10);
  EXPECT_TRUE(w.seen.empty());
}

TEST(Triggers, ADynamicTriggerFallsThroughTheGroundReportingIt) {
  EventWorld w;
  const BodyId ground = w.world.addBody(groundBox());
  BodyDesc d = dynamicBody(Vec3(0, 2, 0), ShapeDesc::sphere(0.5f).trigger());
  const BodyId sinking = w.world.addBody(d);
  w.run(100);
  EXPECT_LT(w.world.position(sinking).y, -2.5f);
  ASSERT_EQ(w.seen.size(), 2u);
  EXPECT_EQ(w.seen[0].event.kind, ContactKind::TriggerEnter);
  EXPECT_EQ(w.seen[0].event.a.body, ground);
  EXPECT_EQ(w.seen[1].event.kind, ContactKind::TriggerExit);
}

// A box carrying a trigger shape just under it, as a helicopter carries its ground
// sensor. The sensor overlaps the box a little: shapes of one body never pair.
TEST(TriggerShape, OnAMovingBodyFeelsTheGroundFirstAndPushesNothing) {
  EventWorld w;
  const BodyId ground = w.world.addBody(groundBox());
  BodyDesc d = dynamicBody(Vec3(0, 3, 0), ShapeDesc::box(Vec3(0.5f)));
  d.shapes.push_back(ShapeDesc::box(Vec3(0.4f, 0.1f, 0.4f)).at(Vec3(0, -0.55f, 0)).trigger());
  const BodyId heli = w.world.addBody(d);
  EXPECT_TRUE(w.world.isShapeTrigger(heli, 1));
  int sensed = 0, landed = 0;
  w.run(150);
  for (auto& r : w.seen) {
    EXPECT_EQ(r.event.a.body, ground);
    EXPECT_EQ(r.event.b.body, heli);
    if (r.event.kind == ContactKind::TriggerEnter && r.event.b.shape == 1) sensed = r.step;
    if (r.event.kind == ContactKind::CollisionEnter && r.event.b.shape == 0) landed = r.step;
  }
  EXPECT_GT(sensed, 0);
  EXPECT_GT(landed, 0);
  EXPECT_LT(sensed, landed);
  EXPECT_EQ(w.count(ContactKind::TriggerEnter), 1);
  EXPECT_EQ(w.count(ContactKind::CollisionEnter), 1);
  // The box rests on its own bottom face, the sensor sunk into the ground.
  EXPECT_NEAR(w.world.position(heli).y, 0.5f, 0.02f);
}

TEST(TriggerShape, TurningAShapeIntoATriggerKeepsItsTriggerPairsAndDropsTheBody) {
  EventWorld w;
  w.world.addBody(groundBox());
  const BodyId limit = w.world.addBody(staticTrigger(Vec3(0.0f), ShapeDesc::box(Vec3(20))));
  const BodyId enemy = w.world.addBody(dynamicBody(Vec3(0, 0.5f, 0), ShapeDesc::box(Vec3(0.5f))));
  w.run(20);  // resting on the ground, inside the limit
  ASSERT_EQ(w.count(ContactKind::TriggerEnter), 1);
  ShapeDesc sinking = ShapeDesc::box(Vec3(0.5f)).trigger();
  w.world.setShape(enemy, 0, sinking);
  w.run(40);
  EXPECT_LT(w.world.position(enemy).y, -1.0f);  // falls through the ground
  // Still inside the limit: no exit from it; one new trigger enter with the ground.
  int limitExits = 0, groundEnters = 0;
  for (auto& r : w.seen) {
    if (r.event.kind == ContactKind::TriggerExit && r.event.b.body == limit) ++limitExits;
    if (r.event.kind == ContactKind::TriggerExit && r.event.a.body == limit) ++limitExits;
    if (r.event.kind == ContactKind::TriggerEnter && r.event.a.body.slot == 0) ++groundEnters;
  }
  EXPECT_EQ(limitExits, 0);
  EXPECT_EQ(groundEnters, 1);
}

// A kinematic box sunk 0.1 into the ground, carrying a trigger sphere that reaches into
// the ground too (an enemy standing with its aim target), inside a static trigger.
struct StandingEnemy : public EventWorld, public ::testing::Test {
  BodyId ground, limit, enemy;
  StandingEnemy() {
    ground = world.addBody(groundBox());
    limit = world.addBody(staticTrigger(Vec3(0.0f), ShapeDesc::box(Vec3(20))));
    BodyDesc d = dynamicBody(Vec3(0, 0.4f, 0), ShapeDesc::box(Vec3(0.5f)));
    d.motion = Motion::Kinematic;
    d.shapes.push_back(ShapeDesc::sphere(0.3f).at(Vec3(0, -0.3f, 0)).trigger());
    enemy = world.addBody(d);
  }
};

TEST_F(StandingEnemy, TouchesTheGroundWithoutContactsWhileItsTriggersReport) {
  run(50);
  // The sensor with the ground; the box and the sensor with the limit. Nothing else, once.
  EXPECT_EQ(count(ContactKind::TriggerEnter), 3);
  EXPECT_EQ(count(ContactKind::CollisionEnter), 0);
  EXPECT_EQ(world.bullet().getDispatcher()->getNumManifolds(), 0);
  EXPECT_NEAR(world.position(enemy).y, 0.4f, 1e-6f);
  // It walks out of the limit: both of its shapes leave it, the sensor stays in the ground.
  run(30, [&] { world.movePosition(enemy, world.position(enemy) + Vec3(1, 0, 0)); });
  run(10);
  EXPECT_EQ(count(ContactKind::TriggerExit), 2);
  for (const Recorded& r : seen) {
    if (r.event.kind == ContactKind::TriggerExit) {
      EXPECT_EQ(r.event.a.body, limit);
    }
  }
  world.removeBody(ground);
  drain();
  EXPECT_EQ(count(ContactKind::TriggerExit), 3);
  EXPECT_EQ(count(ContactKind::CollisionEnter), 0);
}

TEST_F(StandingEnemy, AMoveToWhereItStandsChangesNothing) {
  run(5);
  ASSERT_EQ(count(ContactKind::TriggerEnter), 3);
  run(20, [&] { world.movePosition(enemy, Vec3(0, 0.4f, 0)); });
  EXPECT_EQ(seen.size(), 3u);
  world.setShapeEnabled(enemy, 1, false);  // the sensor's pairs end
  drain();
  EXPECT_EQ(count(ContactKind::TriggerExit), 2);
  world.setShapeEnabled(enemy, 1, true);  // and start again, though nothing moved
  run(1);
  EXPECT_EQ(count(ContactKind::TriggerEnter), 5);
}

// Two quiet bodies that cannot push each other are never paired: a crowd of kinematic
// enemies standing on the ground and inside the world's limits keeps no pairs at all.
TEST_F(StandingEnemy, QuietBodiesArePairedOnlyWhileOneOfThemListens) {
  btOverlappingPairCache& pairs = *world.bullet().getBroadphase()->getOverlappingPairCache();
  for (BodyId b : {ground, limit, enemy}) world.setQuiet(b, true);
  run(5);
  EXPECT_EQ(seen.size(), 0u);
  EXPECT_EQ(pairs.getNumOverlappingPairs(), 0);
  world.setQuiet(limit, false);  // someone listens to the limit: its pair is found at once
  EXPECT_EQ(pairs.getNumOverlappingPairs(), 1);
  run(1);
  EXPECT_EQ(count(ContactKind::TriggerEnter), 2);  // the box and the sensor
  world.setQuiet(limit, true);
  EXPECT_EQ(pairs.getNumOverlappingPairs(), 0);
}

// Quiet from creation: never paired, never re-inserted.
TEST(Triggers, BodiesCreatedQuietAreNeverPaired) {
  EventWorld w;
  BodyDesc ground = groundBox();
  ground.quiet = true;
  w.world.addBody(ground);
  BodyDesc d = dynamicBody(Vec3(0, 0.4f, 0), ShapeDesc::box(Vec3(0.5f)).trigger());
  d.motion = Motion::Kinematic;
  d.quiet = true;
  w.world.addBody(d);
  EXPECT_EQ(w.world.bullet().getBroadphase()->getOverlappingPairCache()->getNumOverlappingPairs(),
            0);
  w.run(3);
  EXPECT_EQ(w.seen.size(), 0u);
}

TEST(Triggers, AStaticTriggerPlacedOverASleepingBodyReportsIt) {
  EventWorld w;
  w.world.addBody(groundBox());
  const BodyId ball = w.world.addBody(dynamicBody(Vec3(0, 0.5f, 0)));
  w.run(300);
  ASSERT_FALSE(w.world.isAwake(ball));
  w.seen.clear();
  const BodyId zone = w.world.addBody(staticTrigger(Vec3(0, 0.5f, 0), ShapeDesc::box(Vec3(2))));
  w.run(2);
  ASSERT_EQ(w.count(ContactKind::TriggerEnter), 1);
  w.world.setPose(zone, Vec3(10, 0.5f, 0), identityRotation());
  w.run(2);
  EXPECT_EQ(w.count(ContactKind::TriggerExit), 1);
  w.world.setPose(zone, Vec3(0, 0.5f, 0), identityRotation());
  w.run(2);
  EXPECT_EQ(w.count(ContactKind::TriggerEnter), 2);
  EXPECT_FALSE(w.world.isAwake(ball));  // a trigger wakes nothing
}

}  // namespace
}  // namespace sky::test
