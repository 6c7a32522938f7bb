// ParticleEmitter: one playing instance of an effect. A fixed pool of particles is
// allocated when it is made; simulating never allocates.
//
// Who calls what: the game plays, stops and sets the emission rate during its steps;
// the scene's particle system sets the emitter's placement and calls simulate(dt) once
// per frame (after the per-frame steps); the renderer reads particles().
//
// States: stopped -> play() -> playing and emitting -> stop() -> not playing, not
// emitting, live particles finish their lives. A non-looping effect stops emitting after
// its duration and stops playing when its last particle dies. An emission rate of 0
// emits nothing yet still counts as emitting.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <span>
#include <vector>

#include "engine/particles/effect.h"

namespace sky {

class Random;

struct Particle {
  glm::vec3 position{0.0f};  // world space, or the emitter's space for Local effects
  glm::vec3 velocity{0.0f};
  float age = 0.0f;
  float lifetime = 1.0f;
  float startSize = 1.0f;
  float size = 1.0f;  // now, after size over life
  glm::vec4 color{1.0f};
};

class ParticleEmitter {
 public:
  // `random` must outlive the emitter (the engine's one generator, for repeatable runs).
  ParticleEmitter(EffectDesc desc, Random& random);

  void play();   // starts a cycle; no effect while already playing and emitting
  void stop();   // no new particles; live ones finish
  void clear();  // removes every live particle at once
  void setEmissionRate(float perSecond);  // negative or NaN counts as 0
  float emissionRate() const { return rate_; }
  // The quality level's share of particles (0..1): the rate and the bursts emit that
  // fraction (a burst at least one particle). The emission rate set above is unchanged.
  void setDensity(float density);
  float density() const { return density_; }

  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return emitting_; }
  bool isAlive() const { return emitting_ || !particles_.empty(); }

  // The emitter's world placement; new particles start between the last placement
  // and this one, so a fast emitter leaves an even trail.
  void setTransform(const glm::vec3& position, const glm::quat& rotation);
  // Ages, moves and emits for `dt` seconds; dt <= 0 (a paused game) changes nothing.
  void simulate(float dt);

  std::span<const Particle> particles() const { return particles_; }
  int capacity() const { return desc_.maxParticles; }
  float cycleTime() const { return time_; }
  const EffectDesc& desc() const { return desc_; }
  glm::vec3 position() const { return position_; }
  glm::quat rotation() const { return rotation_; }

 private:
  void emit(int count, float t0, float t1, float dt);
  void spawn(float preAge, float along);
  void refresh(Particle& p) const;

  EffectDesc desc_;
  Random& random_;
  std::vector<Particle> particles_;  // live ones, packed; capacity fixed
  float rate_;
  float density_ = 1.0f;
  float time_ = 0.0f;     // into the current cycle
  float pending_ = 0.0f;  // fraction of a particle owed by the rate
  bool playing_ = false, emitting_ = false;
  glm::vec3 position_{0.0f}, lastPosition_{0.0f};
  glm::quat rotation_{1.0f, 0.0f, 0.0f, 0.0f};
  bool placed_ = false;
};

}  // namespace sky
