// Bodies under gravity, drag, forces, explosions and moves, against results worked by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/rotation.h"
#include "tests/engine/physics/world_helpers.h"

namespace sky::test {
namespace {

// The integrator each step: v <- (v + a dt) / (1 + drag dt), then x <- x + v dt
// (semi-implicit Euler, drag applied to the new velocity).
struct FallCase {
  // Becomes the test's name suffix, so gtest needs it to be unique in the list and made of
  // letters, digits or underscores.
  const char* name;
  float mass, drag;
  bool useGravity;
  Vec3 v0;
  int steps;
};

class FreeFall : public ::testing::TestWithParam<FallCase> {};

// Replays the integrator beside the world. Velocity is compared after each step, so a mismatch
// shows at the step where it starts; position is compared once at the end, with a looser tolerance
// because rounding adds up over the steps.
TEST_P(FreeFall, MatchesTheIntegratorStepByStep) {
  const FallCase c = GetParam();
  PhysicsWorld world;
  BodyDesc d = dynamicBody(Vec3(1, 100, -2));
  d.mass = c.mass;
  d.drag = c.drag;
  d.useGravity = c.useGravity;
  const BodyId id = world.addBody(d);
  world.setVelocity(id, c.v0);

  Vec3 x(1, 100, -2), v = c.v0;
  const Vec3 g = c.useGravity ? Vec3(0, -9.81f, 0) : Vec3(0.0f);
  for (int i = 0; i < c.steps; ++i) {
    world.step(kDt);
    // Gravity goes in before the division, so drag also slows the speed gained in this very step.
    // With a step of 0.02 s the "Drag" case starts with -0.1962 / 1.01 = -0.1943 m/s.
    v = (v + g * kDt) / (1 + c.drag * kDt);
    // Uses the velocity just updated. With the old one a body dropped from rest would not move in
    // its first step, and the expected path would lag behind.
    x = x + v * kDt;
    expectVec(world.velocity(id), v, 1e-4f);
  }
  expectVec(world.position(id), x, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FreeFall,
    ::testing::Values(FallCase{"Plain", 1, 0, true, Vec3(0.0f), 50},
                      FallCase{"Heavy", 7.5f, 0, true, Vec3(0.0f), 50},
                      FallCase{"Drag", 2, 0.5f, true, Vec3(0.0f), 100},
                      FallCase{"StrongDragThrownSideways", 1, 4, true, Vec3(6, 3, 0), 60},
                      FallCase{"NoGravityDriftsWithDrag", 1, 1, false, Vec3(0, 0, 5), 40},
                      FallCase{"NoGravityNoDragKeepsItsSpeed", 3, 0, false, Vec3(2, -1, 1), 40}),
    [](const auto& info) { return std::string(info.param.name); });

// After 25 steps of 0.02 s the spin is 3 / 1.04^25, about 1.125 rad/s. Exact exponential decay
// would give 1.104, well outside the tolerance, so this pins the per-step division.
TEST(Drag, SlowsTheSpinByTheSameRule) {
  PhysicsWorld world;
  BodyDesc d = dynamicBody(Vec3(0, 10, 0));
  d.useGravity = false;
  d.angularDrag = 2.0f;
  const BodyId id = world.addBody(d);
  world.setAngularVelocity(id, Vec3(0, 3, 0));
  float w = 3;
  for (int i = 0; i < 25; ++i) {
    world.step(kDt);
    w /= 1 + 2.0f * kDt;
  }
  expectVec(world.angularVelocity(id), Vec3(0, w, 0), 1e-4f);
}

// The force is added anew before each step because it lasts for one only. It cancels gravity
// exactly, so the speed stays at zero and the drag of 0.3 has nothing to act on.
TEST(Lift, EqualToTheWeightHoldsHeight) {
  PhysicsWorld world;
  BodyDesc d = dynamicBody(Vec3(0, 20, 0), ShapeDesc::box(Vec3(1, 0.5f, 2)));
  d.mass = 2.5f;
  d.drag = 0.3f;
  const BodyId id = world.addBody(d);
  for (int i = 0; i < 500; ++i) {  // 10 s: long enough for a resting body to fall asleep
    world.addForce(id, Vec3(0, 2.5f * 9.81f, 0));
    world.step(kDt);
  }
  EXPECT_NEAR(world.position(id).y, 20.0f, 1e-4f);
  expectVec(world.velocity(id), Vec3(0.0f), 1e-5f);
}

// The net force is -4 N on 2 kg, so the first step gives -2 * 0.02 = -0.04 m/s. The second step
// runs without the lift and adds the full -0.1962, giving -0.2362.
TEST(Lift, BelowTheWeightSinksByTheDifference) {
  PhysicsWorld world;
  BodyDesc d = dynamicBody(Vec3(0, 20, 0));
  d.mass = 2;
  const BodyId id = world.addBody(d);
  world.addForce(id, Vec3(0, 2 * 9.81f - 4, 0));  // forces last one step
  world.step(kDt);
  EXPECT_NEAR(world.velocity(id).y, -2.0f * kDt, 1e-5f);
  world.step(kDt);
  EXPECT_NEAR(world.velocity(id).y, -2.0f * kDt - 9.81f * kDt, 1e-5f);
}

TEST(RelativeForce, ActsAlongTheBodysOwnAxes) {
  PhysicsWorld world;
  BodyDesc d = dynamicBody(Vec3(0, 10, 0));
  d.useGravity = false;
  d.rotation = angleAxis(90, Vec3(1, 0, 0));  // tips the body's up axis onto the z axis
  const BodyId id = world.addBody(d);
  const Vec3 up = d.rotation * Vec3(0, 1, 0);
  world.addRelativeForce(id, Vec3(0, 50, 0));
  world.step(kDt);
  expectVec(world.velocity(id), up * 50.0f * kDt, 1e-5f);
  // Guards the test itself: if the rotation left the up axis on y, a force applied along world
  // axes would pass too. The sign of z does not matter here.
  EXPECT_NEAR(std::fabs(up.z), 1.0f, 1e-5f);
}

// No step is taken: 8 / 4 kg = 2 m/s must be readable right after the call.
TEST(Impulse, ChangesTheVelocityAtOnce) {
  PhysicsWorld world;
  BodyDesc d = dynamicBody(Vec3(0, 10, 0));
  d.mass = 4;
  d.useGravity = false;
  const BodyId id = world.addBody(d);
  world.addImpulse(id, Vec3(8, 0, 0));
  expectVec(world.velocity(id), Vec3(2, 0, 0), 1e-6f);
}

// A sphere of radius 0.5 at (x, 0, 0); an explosion of force 100 and radius 4 at the origin.
// The distance counts from the centre to the sphere's surface: x - 0.5.
struct ExplosionCase {
  const char* name;
  float x;
  float radius;
  float upwardsModifier;
  float magnitude;
  // Unit vector of the push; not checked when the magnitude is 0.
  Vec3 direction;
};

class Explosion : public ::testing::TestWithParam<ExplosionCase> {};

TEST_P(Explosion, FallsLinearlyToZeroAtTheRadius) {
  const ExplosionCase c = GetParam();
  PhysicsWorld world;
  BodyDesc d = dynamicBody(Vec3(c.x, 0, 0));
  d.useGravity = false;
  d.mass = 2;
  const BodyId id = world.addBody(d);
  const Vec3 f = world.explosionForce(id, 100, Vec3(0.0f), c.radius, c.upwardsModifier);
  EXPECT_NEAR(glm::length(f), c.magnitude, 1e-3f);
  // A zero force has no direction, and normalising it would divide by zero.
  if (c.magnitude > 0) expectVec(f / glm::length(f), c.direction, 1e-5f);
  // The same force, applied for one step: dv = F / m * dt.
  world.addExplosionForce(id, 100, Vec3(0.0f), c.radius, c.upwardsModifier);
  // The query above only computes the force; the velocity comes from the added one. At half the
  // radius that is 50 / 2 kg * 0.02 s = 0.5 m/s.
  world.step(kDt);
  expectVec(world.velocity(id), f / 2.0f * kDt, 1e-4f);
}

// The expected magnitudes are 100 * (1 - (x - 0.5) / radius): x = 1.5 gives 1 - 1/4, so 75. Radius
// 0 turns the falloff off. The upwards modifier changes the direction alone: the distance still
// counts from the real centre, hence 50 in that case too.
const float kDiag = 1.0f / std::sqrt(2.0f);
INSTANTIATE_TEST_SUITE_P(
    Cases, Explosion,
    ::testing::Values(ExplosionCase{"AtHalfTheRadiusHalfTheForce", 2.5f, 4, 0, 50, Vec3(1, 0, 0)},
                      ExplosionCase{"TouchingTheCentreFullForce", 0.5f, 4, 0, 100, Vec3(1, 0, 0)},
                      ExplosionCase{"AQuarterInThreeQuarters", 1.5f, 4, 0, 75, Vec3(1, 0, 0)},
                      ExplosionCase{"AtTheRadiusNothing", 4.5f, 4, 0, 0, Vec3(0.0f)},
                      ExplosionCase{"BeyondTheRadiusNothing", 9, 4, 0, 0, Vec3(0.0f)},
                      ExplosionCase{"RadiusZeroFullForceAnywhere", 30, 0, 0, 100, Vec3(1, 0, 0)},
                      // Centre lowered by 2.5: direction from (0, -2.5, 0) to (2.5, 0, 0).
                      ExplosionCase{"UpwardsModifierTiltsTheDirection", 2.5f, 4, 2.5f, 50,
                                    Vec3(kDiag, kDiag, 0)}),
    [](const auto& info) { return std::string(info.param.name); });

// Both bodies are well inside the radius, with their surfaces 0.5 from the centre, where a dynamic
// body would get 87.5. The zero must therefore come from their kind of motion, and it is compared
// exactly.
TEST(Explosion, MovesNeitherStaticNorKinematicBodies) {
  PhysicsWorld world;
  BodyDesc d = dynamicBody(Vec3(1, 0, 0));
  d.motion = Motion::Kinematic;
  const BodyId kinematic = world.addBody(d);
  const BodyId fixed = world.addBody(staticBody(Vec3(-1, 0, 0), ShapeDesc::sphere(0.5f)));
  for (BodyId id : {kinematic, fixed})
    expectVec(world.explosionForce(id, 100, Vec3(0.0f), 4, 0), Vec3(0.0f), 0);
}

// A kinematic body's velocity is derived from its move: 0.2 m in one 0.02 s step reads as 10 m/s,
// and it must drop back to zero in a step without a move.
TEST(MovePosition, KinematicBodyArrivesInTheNextStepWithTheMovesVelocity) {
  PhysicsWorld world;
  BodyDesc d = dynamicBody(Vec3(0, 1, 0), ShapeDesc::box(Vec3(0.5f)));
  d.motion = Motion::Kinematic;
  const BodyId id = world.addBody(d);
  world.movePosition(id, Vec3(0.2f, 1, 0));
  expectVec(world.position(id), Vec3(0, 1, 0), 0);  // not before the step
  world.step(kDt);
  expectVec(world.position(id), Vec3(0.2f, 1, 0), 1e-6f);
  expectVec(world.velocity(id), Vec3(0.2f / kDt, 0, 0), 1e-3f);
  world.step(kDt);  // no move: at rest again
  expectVec(world.velocity(id), Vec3(0.0f), 1e-6f);
  // Standing a while, then placed elsewhere (no velocity), then moved from there.
  for (int i = 0; i < 3; ++i) world.step(kDt);
  // A placement is a jump, not a move: taken as one, 4.8 m in a step would read as 240 m/s. The
  // later move must also start from the new place, so its velocity has a z part only.
  world.setPose(id, Vec3(5, 1, 0), Quat(1, 0, 0, 0));
  world.step(kDt);
  world.step(kDt);
  expectVec(world.velocity(id), Vec3(0.0f), 1e-6f);
  world.movePosition(id, Vec3(5, 1, 0.1f));
  world.step(kDt);
  expectVec(world.velocity(id), Vec3(0, 0, 0.1f / kDt), 1e-3f);
}

// The faces start 0.1 apart and the box advances 0.05 a step, so it reaches the ball after about
// two steps. It ends with its face at x = 1.5, and the ball's centre must be beyond that.
TEST(MovePosition, KinematicBodyPushesADynamicOne) {
  PhysicsWorld world;
  BodyDesc pusher = dynamicBody(Vec3(0, 0, 0), ShapeDesc::box(Vec3(0.5f)));
  pusher.motion = Motion::Kinematic;
  const BodyId k = world.addBody(pusher);
  BodyDesc ball = dynamicBody(Vec3(1.1f, 0, 0));
  ball.useGravity = false;
  const BodyId b = world.addBody(ball);
  for (int i = 1; i <= 20; ++i) {
    world.movePosition(k, Vec3(0.05f * i, 0, 0));
    world.step(kDt);
  }
  EXPECT_GT(world.position(b).x, 1.5f);
  EXPECT_GT(world.velocity(b).x, 0.5f);
}

TEST(MoveRotation, TurnsTheBodyInTheNextStep) {
  PhysicsWorld world;
  BodyDesc d = dynamicBody(Vec3(0, 5, 0));
  d.useGravity = false;
  const BodyId id = world.addBody(d);
  const Quat q = angleAxis(30, Vec3(0, 1, 0));
  world.moveRotation(id, q);
  world.step(kDt);
  // q and -q are the same rotation, so the absolute value of the dot product is compared.
  EXPECT_NEAR(std::fabs(glm::dot(world.rotation(id), q)), 1.0f, 1e-6f);
}

// Shapes alternate and their columns repeat every 15 bodies, so they land on one another and the
// result depends on many contacts. Each run builds a fresh world, and the floats must match
// exactly, with no tolerance.
TEST(Determinism, TheSameCallsGiveTheSameWorld) {
  auto run = [] {
    PhysicsWorld world;
    world.addBody(groundBox());
    std::vector<BodyId> ids;
    for (int i = 0; i < 40; ++i) {
      const ShapeDesc s = i % 2 ? ShapeDesc::box(Vec3(0.4f)) : ShapeDesc::capsule(0.3f, 1.2f);
      ids.push_back(
          world.addBody(dynamicBody(Vec3(0.3f * (i % 5), 1 + i * 0.9f, 0.2f * (i % 3)), s)));
    }
    for (int i = 0; i < 300; ++i) world.step(kDt);
    std::vector<float> out;
    for (BodyId id : ids) {
      const Vec3 p = world.position(id);
      out.insert(out.end(), {p.x, p.y, p.z});
    }
    return out;
  };
  EXPECT_EQ(run(), run());
}

TEST(BadInput, IsLoggedAndReplacedBySafeValues) {
  // Declared before the world, which holds a pointer to it, so that it is destroyed after the
  // world.
  Log log;
  PhysicsWorld world(&log);
  BodyDesc d = dynamicBody(Vec3(0, 5, 0), ShapeDesc::sphere(-1));
  d.mass = -3;
  d.layer = 40;
  d.drag = NAN;
  const BodyId id = world.addBody(d);
  EXPECT_TRUE(log.contains("mass must be positive"));
  EXPECT_TRUE(log.contains("layer 40 is outside 0..31"));
  EXPECT_TRUE(log.contains("sphere radius must be positive"));
  EXPECT_EQ(world.mass(id), 1.0f);
  EXPECT_EQ(world.layer(id), 0);
  EXPECT_EQ(world.drag(id), 0.0f);
  world.step(kDt);
  // Also catches a NaN that got through: any comparison with NaN is false.
  EXPECT_LT(world.velocity(id).y, 0.0f);

  // A mesh on a moving body is refused: the body keeps no usable shape.
  BodyDesc m = dynamicBody(Vec3(0.0f), ShapeDesc::triangleMesh(nullptr));
  // The body is still created and gets an id; its shape 0 just reads as disabled.
  const BodyId noShape = world.addBody(m);
  EXPECT_TRUE(log.contains("triangle mesh has no triangles"));
  EXPECT_FALSE(world.isShapeEnabled(noShape, 0));
}

// The new body takes over the freed slot, so the old id must be told apart by more than its slot.
// The new body stands at (3, 3, 3) and at rest: a stale read would return that position instead of
// zero, and a stale setVelocity would show in its velocity.
TEST(RemovedBody, ReadsAsEmptyAndIgnoresCalls) {
  PhysicsWorld world;
  const BodyId id = world.addBody(dynamicBody(Vec3(0, 5, 0)));
  world.removeBody(id);
  const BodyId reused = world.addBody(dynamicBody(Vec3(3, 3, 3)));
  EXPECT_EQ(reused.slot, id.slot);
  EXPECT_FALSE(world.contains(id));
  world.setVelocity(id, Vec3(1, 1, 1));
  world.addForce(id, Vec3(100, 0, 0));
  expectVec(world.position(id), Vec3(0.0f), 0);
  expectVec(world.velocity(reused), Vec3(0.0f), 0);
  EXPECT_EQ(world.bodyCount(), 1);
}

}  // namespace
}  // namespace sky::test
