// The ParticleSystem component in an engine, with the shipped effects from content/.
#include "engine/particles/particle_system.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/engine.h"
#include "engine/core/environment.h"
#include "engine/core/fields_io.h"
#include "engine/core/game_object.h"
#include "engine/particles/particles_module.h"

namespace sky {
namespace {

constexpr double kDt = 1.0 / 60.0;

// Fixture holding an engine with particles installed and an empty scene. The log is declared
// before the engine that refers to it, so it is destroyed after it.
struct EffectWorld : ::testing::Test {
  Log log;
  Engine engine{log};
  EffectWorld() {
    engine.assets.contentDir = contentFolder();
    // Done before the scene is created, so that the scene can have the particle support.
    installParticles(engine);
    engine.switchScene(engine.createScene("test"));
  }
  ~EffectWorld() override { engine.unloadScene(); }
  ParticleSystem* effect(const std::string& kind, bool playOnAwake = true, Vec3 at = Vec3(0.0f)) {
    GameObject* g = engine.scene().createObject(kind);
    // Inactive while it is set up: the component must not awake before its effect name and
    // playOnAwake are filled in. Activating it at the end starts it with those values.
    g->setActive(false);
    g->transform().setPosition(at);
    auto* p = g->addComponent<ParticleSystem>();
    p->effect = kind;
    p->playOnAwake = playOnAwake;
    g->setActive(true);
    return p;
  }
  void run(double seconds) {
    // Adding 0.5 rounds to the nearest whole number of frames, so 0.3 s gives 18 even if the
    // division falls slightly short.
    for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5); ++i) engine.stepFrame(kDt);
  }
  // Needs an effect that loaded, as it dereferences the emitter.
  int count(ParticleSystem* p) { return static_cast<int>(p->emitter()->particles().size()); }
};

TEST_F(EffectWorld, PlaysOnAwakeWhereItsObjectIs) {
  ParticleSystem* smoke = effect("grey_smoke", true, {5, 10, -3});
  EXPECT_TRUE(smoke->isPlaying());
  run(1.0);
  EXPECT_NEAR(count(smoke), 25, 1);  // its rate: 25 per second
  for (const Particle& q : smoke->emitter()->particles())
    EXPECT_LT(distance(q.position, Vec3(5, 10, -3)), 4.0f);
  EXPECT_TRUE(log.messages().empty());
}

TEST_F(EffectWorld, TracerEmitsOnlyBetweenPlayAndStop) {
  ParticleSystem* tracer = effect("tracer", false);
  run(0.5);
  EXPECT_FALSE(tracer->isEmitting());
  EXPECT_EQ(count(tracer), 0);
  // Started through the operation's name, whereas stop() below is called directly; both routes
  // must reach the same state.
  EXPECT_EQ(callOperation(*tracer, "Play", Json::array(), nullptr), "");
  run(0.5);
  EXPECT_TRUE(tracer->isEmitting());
  EXPECT_GT(count(tracer), 5);
  tracer->stop();
  EXPECT_FALSE(tracer->isEmitting());
  EXPECT_GT(count(tracer), 0);  // rounds in flight finish
  run(0.6);
  EXPECT_EQ(count(tracer), 0);
  EXPECT_EQ(readField(*tracer, "isEmitting", nullptr), Json(false));
}

TEST_F(EffectWorld, ZeroEmissionRateLetsTheTrailFade) {
  ParticleSystem* trail = effect("smoke_trail");
  run(1.0);
  ASSERT_GT(count(trail), 40);
  EXPECT_EQ(writeField(*trail, "emissionRate", 0.0, nullptr), "");
  // Long enough for the smoke already in the air to die, while the system itself goes on emitting
  // at rate 0.
  run(2.1);
  EXPECT_EQ(count(trail), 0);
  EXPECT_TRUE(trail->isEmitting());
  EXPECT_EQ(trail->emissionRate(), 0.0f);
}

TEST_F(EffectWorld, OneShotEffectRemovesItsObjectWhenDone) {
  ParticleSystem* boom = effect("explosion", false);
  boom->destroyWhenDone = true;
  // Turns false once the object is destroyed, so it can be asked after the raw pointer is no
  // longer valid.
  Ref<GameObject> object = boom->gameObject().selfRef();
  run(0.5);
  EXPECT_TRUE(object);  // never played: kept
  boom->play();
  run(0.3);
  // Fatal on failure, because count() would otherwise go through a component that was destroyed
  // with its object.
  ASSERT_TRUE(object);
  EXPECT_GT(count(boom), 40);
  run(1.5);
  EXPECT_FALSE(object);
}

TEST_F(EffectWorld, DisabledEffectLeavesNothingAndPausedOneHolds) {
  ParticleSystem* dust = effect("rotor_dust");
  run(0.5);
  const int live = count(dust);
  ASSERT_GT(live, 20);
  // Frames still run at time scale 0 but carry no game time, so nothing is born and nothing dies.
  engine.time.timeScale = 0.0f;
  run(1.0);
  EXPECT_EQ(count(dust), live);
  engine.time.timeScale = 1.0f;
  ParticleWorld* world = engine.scene().system<ParticleWorld>();
  EXPECT_EQ(world->systems().size(), 1u);
  dust->gameObject().setActive(false);
  // Deactivating drops the live particles at once, with no frame in between, and also takes the
  // system off the world's list.
  EXPECT_EQ(count(dust), 0);
  EXPECT_FALSE(dust->isPlaying());
  EXPECT_TRUE(world->systems().empty());
}

TEST_F(EffectWorld, UnknownEffectIsReportedOnceAndIgnored) {
  ParticleSystem* p = effect("glitter");
  ParticleSystem* q = effect("../../etc/passwd");
  run(0.2);
  // With no emitter behind the component, these calls must do nothing and log nothing more.
  p->play();
  p->setEmissionRate(5);
  EXPECT_EQ(p->emitter(), nullptr);
  EXPECT_FALSE(p->isPlaying());
  EXPECT_EQ(q->emitter(), nullptr);
  // One message for each of the two systems, despite the frames and calls since. The second name
  // is turned down for its form, not for a file that cannot be read.
  EXPECT_EQ(log.messages().size(), 2u);
  EXPECT_TRUE(log.contains("ParticleSystem on \"glitter\": "));
  EXPECT_TRUE(log.contains("glitter.json: cannot be read"));
  EXPECT_TRUE(log.contains("is not a plain name"));
}

}  // namespace
}  // namespace sky
