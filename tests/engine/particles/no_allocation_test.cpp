// Simulating a full, steady effect allocates nothing: the pool is made once.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/random.h"
#include "engine/particles/emitter.h"

#include "tests/support/allocation_counter.h"

using sky::test::gAllocations;

namespace sky {
namespace {

TEST(ParticleEmitter, SteadySimulationAllocatesNothing) {
  Random rng(9);
  EffectDesc d;
  d.rate = 500.0f;
  d.bursts = {{0.0f, 50}};
  d.lifetime = {0.2f, 0.8f};
  d.sizeOverLife = {{0.0f, 1.0f}, {1.0f, 2.0f}};
  d.colorOverLife = {{0.0f, glm::vec4(1)}, {1.0f, glm::vec4(0)}};
  d.maxParticles = 300;
  ParticleEmitter e(d, rng);
  e.play();
  for (int i = 0; i < 120; ++i) e.simulate(1.0f / 60.0f);  // to the steady state
  const long before = gAllocations.load();
  for (int i = 0; i < 600; ++i) {
    e.setTransform({i * 0.1f, 0, 0}, glm::quat(1, 0, 0, 0));
    e.simulate(1.0f / 60.0f);
    if (i == 300) e.setEmissionRate(2000.0f);  // past the pool: dropped, not grown
  }
  EXPECT_EQ(gAllocations.load() - before, 0);
  EXPECT_EQ(e.particles().size(), 300u);
}

}  // namespace
}  // namespace sky
