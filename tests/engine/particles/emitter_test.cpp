/*
 * Drives a ParticleEmitter by hand with fixed time steps and compares its particles with counts
 * and values worked out from the description. Tests start from steady(), adjust the EffectDesc,
 * construct the emitter with a seeded Random, call play() and then advance it with run() or
 * simulate(). The long default lifetime makes the live count equal to the number emitted, while
 * short lifetimes are set where dying matters. Emitting, playing and being alive are separate
 * states, and several tests pin down when each one ends.
 */
#include "engine/particles/emitter.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/random.h"

namespace sky {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// A looping emitter whose particles outlive the test unless told otherwise.
EffectDesc steady(float rate, float lifetime = 100.0f, int capacity = 10000) {
  EffectDesc d;
  d.rate = rate;
  // Equal minimum and maximum take chance out of the lifetime.
  d.lifetime = {lifetime, lifetime};
  d.maxParticles = capacity;
  return d;
}

void run(ParticleEmitter& e, float seconds, float dt = kDt) {
  // Rounded, not truncated: 0.55 / (1/60) should be 33 steps, but float error could leave it just
  // below and lose one.
  for (int i = 0; i < static_cast<int>(std::lround(seconds / dt)); ++i) e.simulate(dt);
}

TEST(ParticleEmitter, RateTimesTimeParticlesAreEmitted) {
  struct Case {
    float rate, seconds, dt;
  };
  // At 10 per second a 1/60 s step is worth only a sixth of a particle, so fractions must carry
  // over between steps; at 20 per second a 0.25 s step owes five at once.
  const Case cases[] = {{10, 2, kDt}, {50, 1, kDt}, {3, 5, 0.1f}, {600, 0.5f, kDt}, {20, 3, 0.25f}};
  for (const Case& c : cases) {
    Random rng(3);
    ParticleEmitter e(steady(c.rate), rng);
    e.play();
    run(e, c.seconds, c.dt);
    EXPECT_NEAR(static_cast<float>(e.particles().size()), c.rate * c.seconds, 1.0f)
        << "rate " << c.rate << " for " << c.seconds << " s";
  }
}

TEST(ParticleEmitter, NothingHappensUntilPlayedOrWithoutTime) {
  Random rng(3);
  ParticleEmitter e(steady(100), rng);
  run(e, 1.0f);
  EXPECT_TRUE(e.particles().empty());
  EXPECT_FALSE(e.isPlaying());
  e.play();
  for (int i = 0; i < 10; ++i) e.simulate(0.0f);  // a paused game
  EXPECT_TRUE(e.particles().empty());
  EXPECT_EQ(e.cycleTime(), 0.0f);
}

TEST(ParticleEmitter, StopLetsLiveParticlesFinish) {
  Random rng(3);
  ParticleEmitter e(steady(40, 1.0f), rng);
  e.play();
  run(e, 2.0f);
  const size_t live = e.particles().size();
  // At 40 per second and a life of 1 s the count settles near 40.
  ASSERT_GT(live, 30u);
  e.stop();
  EXPECT_FALSE(e.isEmitting());
  EXPECT_FALSE(e.isPlaying());
  EXPECT_TRUE(e.isAlive());
  run(e, 0.5f);
  EXPECT_GT(e.particles().size(), 0u);
  EXPECT_LT(e.particles().size(), live);
  // 0.5 + 0.55 s is just past the 1 s lifetime, so even the last particle born before stop() is
  // gone.
  run(e, 0.55f);
  EXPECT_TRUE(e.particles().empty());
  EXPECT_FALSE(e.isAlive());
  // Played again it emits again.
  e.play();
  run(e, 0.5f);
  // 40 per second for 0.5 s: the time spent stopped must not be made up for.
  EXPECT_NEAR(static_cast<float>(e.particles().size()), 20.0f, 1.0f);
}

TEST(ParticleEmitter, ZeroRateEmitsNothingYetStillEmits) {
  Random rng(3);
  ParticleEmitter e(steady(40, 1.0f), rng);
  e.play();
  run(e, 1.0f);
  e.setEmissionRate(0.0f);
  // Longer than the 1 s lifetime, so the older particles have all died. Unlike stop(), a zero rate
  // leaves the emitter emitting.
  run(e, 1.1f);
  EXPECT_TRUE(e.particles().empty());
  EXPECT_TRUE(e.isEmitting());
  EXPECT_TRUE(e.isPlaying());
  e.setEmissionRate(NAN);
  EXPECT_EQ(e.emissionRate(), 0.0f);
}

TEST(ParticleEmitter, PoolNeverGrowsPastItsCapacity) {
  Random rng(3);
  EffectDesc d = steady(10000, 100.0f, 50);
  // Both sources overrun the pool of 50: the burst asks for 500, and the rate for about 167 per
  // step.
  d.bursts = {{0.0f, 500}};
  ParticleEmitter e(d, rng);
  e.play();
  for (int i = 0; i < 120; ++i) {
    e.simulate(kDt);
    ASSERT_LE(e.particles().size(), 50u);
  }
  EXPECT_EQ(e.particles().size(), 50u);
  e.clear();
  EXPECT_TRUE(e.particles().empty());
  EXPECT_TRUE(e.isEmitting());
}

TEST(ParticleEmitter, BurstsFireOncePerCycle) {
  Random rng(3);
  EffectDesc d = steady(0);
  d.duration = 1.0f;
  d.bursts = {{0.5f, 5}};
  ParticleEmitter e(d, rng);
  e.play();
  run(e, 0.4f);
  EXPECT_EQ(e.particles().size(), 0u);
  run(e, 0.2f);
  EXPECT_EQ(e.particles().size(), 5u);
  // The clock goes from 0.6 to 2.6 s and passes the bursts at 1.5 and 2.5, which adds 10. The 3 s
  // step then ends at 5.6 and passes 3.5, 4.5 and 5.5, which adds 15.
  run(e, 2.0f);
  EXPECT_EQ(e.particles().size(), 15u);
  // One long step crossing several cycles still fires each cycle's burst.
  e.simulate(3.0f);
  EXPECT_EQ(e.particles().size(), 30u);
}

TEST(ParticleEmitter, NonLoopingEffectEndsByItself) {
  Random rng(3);
  EffectDesc d = steady(100, 0.5f);
  d.looping = false;
  d.duration = 0.3f;
  d.bursts = {{0.0f, 10}};
  ParticleEmitter e(d, rng);
  e.play();
  run(e, 0.3f);
  // 100 per second for 0.3 s gives 30, plus the burst of 10; with a life of 0.5 s none has died
  // yet.
  EXPECT_NEAR(static_cast<float>(e.particles().size()), 40.0f, 1.0f);
  EXPECT_FALSE(e.isEmitting());
  EXPECT_TRUE(e.isPlaying());  // until its last particle dies
  run(e, 0.6f);
  EXPECT_TRUE(e.particles().empty());
  EXPECT_FALSE(e.isPlaying());
  EXPECT_FALSE(e.isAlive());
}

TEST(ParticleEmitter, SizeAndColourFollowTheirCurves) {
  Random rng(3);
  EffectDesc d = steady(0, 1.0f);
  d.bursts = {{0.0f, 1}};
  d.startSize = {0.5f, 0.5f};
  d.sizeOverLife = {{0.0f, 1.0f}, {1.0f, 3.0f}};
  d.colorOverLife = {{0.0f, {1, 0, 0, 1}}, {0.5f, {0, 1, 0, 1}}, {1.0f, {0, 0, 1, 0}}};
  ParticleEmitter e(d, rng);
  e.play();
  run(e, 0.25f, 0.05f);  // born at once, 0.25 s old
  ASSERT_EQ(e.particles().size(), 1u);
  const Particle& p = e.particles()[0];
  EXPECT_NEAR(p.age, 0.25f, 1e-4f);
  // With a life of 1 s, age is also the position on the curve: size is a quarter of the way from 1
  // to 3, and colour is halfway from red to green.
  EXPECT_NEAR(p.size, 0.5f * 1.5f, 1e-4f);
  EXPECT_NEAR(p.color.r, 0.5f, 1e-4f);
  EXPECT_NEAR(p.color.g, 0.5f, 1e-4f);
  run(e, 0.5f, 0.05f);
  // At 0.75 the colour is halfway between the keys at 0.5 and 1, so blue and alpha are both 0.5.
  EXPECT_NEAR(e.particles()[0].color.b, 0.5f, 1e-4f);
  EXPECT_NEAR(e.particles()[0].color.a, 0.5f, 1e-4f);
}

TEST(ParticleEmitter, GravityPullsAndConeAims) {
  Random rng(5);
  EffectDesc d = steady(0, 10.0f);
  d.bursts = {{0.0f, 200}};
  d.startSpeed = {5.0f, 5.0f};
  d.coneAngle = 20.0f;
  d.gravity = {0.0f, -10.0f, 0.0f};
  d.maxParticles = 200;
  ParticleEmitter e(d, rng);
  // Facing +x: forward (+z) turned 90 degrees about +y.
  e.setTransform({1, 2, 3}, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
  e.play();
  // Long enough to fire the burst at time 0, yet gravity can add only 0.001 to the velocity before
  // the angle is measured.
  e.simulate(1e-4f);
  for (const Particle& p : e.particles()) {
    const float angle = glm::degrees(std::acos(glm::dot(glm::normalize(p.velocity), {1, 0, 0})));
    EXPECT_LE(angle, 20.01f);
  }
  // A copy, as the particle's own velocity changes in the next run. Index 0 remains the same
  // particle because none dies within the 10 s lifetime.
  const glm::vec3 v0 = e.particles()[0].velocity;
  run(e, 1.0f, 0.01f);
  const glm::vec3 v1 = e.particles()[0].velocity;
  EXPECT_NEAR(v1.y - v0.y, -10.0f, 0.01f);
  EXPECT_NEAR(v1.x, v0.x, 1e-4f);
}

TEST(ParticleEmitter, WorldSpaceParticlesStayBehindAMovingEmitter) {
  Random rng(5);
  EffectDesc d = steady(60, 10.0f);
  // Without speed of their own, particles stay at the x where they were born, so positions show
  // the emitter's path.
  d.startSpeed = {0.0f, 0.0f};
  ParticleEmitter e(d, rng);
  e.setTransform({0, 0, 0}, glm::quat(1, 0, 0, 0));
  e.play();
  for (int i = 1; i <= 60; ++i) {  // flies 60 units along +x in a second
    e.setTransform({static_cast<float>(i), 0, 0}, glm::quat(1, 0, 0, 0));
    e.simulate(kDt);
  }
  ASSERT_NEAR(static_cast<float>(e.particles().size()), 60.0f, 1.0f);
  // An even trail: about one particle per unit, none bunched at frame positions.
  int perUnit[60] = {};
  for (const Particle& p : e.particles())
    perUnit[std::clamp(static_cast<int>(p.position.x), 0, 59)]++;
  // One per unit on average; two are allowed because a birth close to a boundary may fall on
  // either side.
  for (int u = 0; u < 60; ++u) EXPECT_LE(perUnit[u], 2) << "unit " << u;
}

TEST(ParticleEmitter, SameSeedSameParticles) {
  EffectDesc d = steady(30, 2.0f);
  d.startSpeed = {1.0f, 4.0f};
  d.shape = EmitShape::Sphere;
  d.radius = 1.0f;
  // Separate generators with one seed; drawing from a shared one would give the emitters different
  // numbers.
  Random a(42), b(42);
  ParticleEmitter ea(d, a), eb(d, b);
  ea.play();
  eb.play();
  run(ea, 1.5f);
  run(eb, 1.5f);
  ASSERT_EQ(ea.particles().size(), eb.particles().size());
  for (size_t i = 0; i < ea.particles().size(); ++i)
    EXPECT_EQ(ea.particles()[i].position, eb.particles()[i].position);
}

}  // namespace
}  // namespace sky
