/*
 * Runs one instance of an effect, moving its live particles and adding new ones inside a pool of
 * fixed size. Each simulate call first ages and moves what is alive, then walks the step through
 * the emission cycle, where emit spreads particles over time and spawn places each one as if born
 * at its own moment. The placement set by setTransform before the step and the one kept from the
 * step before give the path new world-space particles start along. Draws come from a shared
 * generator, so their number and order affect everything drawn after them.
 */
#include "engine/particles/emitter.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/core/random.h"

namespace sky {

namespace {

constexpr int kMaxPool = 100000;

// Holds the first and last values outside the keys and is linear between. With keys (0, 1), (0.5,
// 2), (1, 0), t = 0.75 falls halfway between the last two and gives 1.
float sizeAt(const std::vector<SizeKey>& keys, float t) {
  if (keys.empty()) return 1.0f;
  if (t <= keys.front().t) return keys.front().size;
  for (size_t i = 1; i < keys.size(); ++i)
    if (t <= keys[i].t) {
      const float span = keys[i].t - keys[i - 1].t;
      const float w = span > 0.0f ? (t - keys[i - 1].t) / span : 1.0f;
      return keys[i - 1].size + (keys[i].size - keys[i - 1].size) * w;
    }
  return keys.back().size;
}

glm::vec4 colorAt(const std::vector<ColorKey>& keys, float t) {
  if (keys.empty()) return glm::vec4(1.0f);
  if (t <= keys.front().t) return keys.front().color;
  for (size_t i = 1; i < keys.size(); ++i)
    if (t <= keys[i].t) {
      const float span = keys[i].t - keys[i - 1].t;
      const float w = span > 0.0f ? (t - keys[i - 1].t) / span : 1.0f;
      return keys[i - 1].color + (keys[i].color - keys[i - 1].color) * w;
    }
  return keys.back().color;
}

}  // namespace

// The duration floor keeps simulate's loop moving: a looping cycle of length 0 would give segments
// of 0 and never finish the step. Reserving the whole pool means push_back in spawn never
// reallocates.
ParticleEmitter::ParticleEmitter(EffectDesc desc, Random& random)
    : desc_(std::move(desc)), random_(random), rate_(std::max(0.0f, desc_.rate)) {
  desc_.maxParticles = std::clamp(desc_.maxParticles, 0, kMaxPool);
  desc_.duration = std::max(desc_.duration, 1e-3f);
  particles_.reserve(static_cast<size_t>(desc_.maxParticles));
}

// Also restarts an effect that has stopped emitting but still has live particles, which stay.
// Resetting lastPosition_ prevents a trail from the previous placement to here.
void ParticleEmitter::play() {
  if (playing_ && emitting_) return;
  playing_ = emitting_ = true;
  time_ = 0.0f;
  pending_ = 0.0f;
  lastPosition_ = position_;
}

void ParticleEmitter::stop() { playing_ = emitting_ = false; }

void ParticleEmitter::clear() { particles_.clear(); }

void ParticleEmitter::setDensity(float density) {
  density_ = std::isfinite(density) ? std::clamp(density, 0.0f, 1.0f) : 1.0f;
}

void ParticleEmitter::setEmissionRate(float perSecond) {
  // Infinity counts as 0 too, as simulate converts the particles owed to an int.
  rate_ = std::isfinite(perSecond) ? std::max(0.0f, perSecond) : 0.0f;
}

void ParticleEmitter::setTransform(const glm::vec3& position, const glm::quat& rotation) {
  position_ = position;
  rotation_ = rotation;
  // The first placement has no earlier one, so without this the first particles would be strung
  // out from the origin.
  if (!placed_) lastPosition_ = position;
  placed_ = true;
}

// Works from startSize each time, so repeated calls do not compound the scaling.
void ParticleEmitter::refresh(Particle& p) const {
  const float life = p.lifetime > 0.0f ? p.age / p.lifetime : 1.0f;
  p.size = p.startSize * sizeAt(desc_.sizeOverLife, life);
  p.color = colorAt(desc_.colorOverLife, life);
}

// One new particle, `preAge` seconds old at the end of this step, emitted at the
// fraction `along` of the way from the last placement to this one.
void ParticleEmitter::spawn(float preAge, float along) {
  if (particles_.size() >= static_cast<size_t>(desc_.maxParticles)) return;
  Particle p;
  p.lifetime = random_.range(desc_.lifetime.min, desc_.lifetime.max);
  // Written as a negation so a NaN lifetime is refused as well.
  if (!(p.lifetime > preAge)) return;  // would already be dead
  const float speed = random_.range(desc_.startSpeed.min, desc_.startSpeed.max);
  p.startSize = random_.range(desc_.startSize.min, desc_.startSize.max);
  glm::vec3 dir, local;
  if (desc_.shape == EmitShape::Sphere) {
    dir = random_.onUnitSphere();
    local = random_.insideUnitSphere() * desc_.radius;
  } else {
    // Uniform over the cap of directions within the cone, from a uniform point of its base.
    const float maxAngle = glm::radians(std::clamp(desc_.coneAngle, 0.0f, 180.0f));
    // Equal steps in cosine cover equal areas of a sphere, so drawing the angle itself would crowd
    // the axis. For 25 degrees the cosine runs from 0.906 to 1, and a draw of 0.5 gives 0.953,
    // about 17.6 degrees.
    const float cosT = 1.0f - random_.value() * (1.0f - std::cos(maxAngle));
    const float sinT = std::sqrt(std::max(0.0f, 1.0f - cosT * cosT));
    const float phi = random_.range(0.0f, glm::two_pi<float>());
    dir = {sinT * std::cos(phi), sinT * std::sin(phi), cosT};
    // The root evens out the disc: a quarter of the draws land within half the radius, which is a
    // quarter of the area.
    const float r = desc_.radius * std::sqrt(random_.value());
    const float psi = random_.range(0.0f, glm::two_pi<float>());
    local = {r * std::cos(psi), r * std::sin(psi), 0.0f};
  }
  glm::vec3 gravity = desc_.gravity;
  if (desc_.space == SimulationSpace::World) {
    p.position = lastPosition_ + (position_ - lastPosition_) * along + rotation_ * local;
    p.velocity = rotation_ * dir * speed;
  } else {
    p.position = local;
    p.velocity = dir * speed;
    // Gravity is given in world axes, while this particle lives in the emitter's space.
    gravity = glm::inverse(rotation_) * gravity;
  }
  p.age = preAge;
  // Catches up on the part of the step since birth, which the moving pass in simulate has already
  // gone by.
  p.position += p.velocity * preAge + 0.5f * gravity * preAge * preAge;
  p.velocity += gravity * preAge;
  refresh(p);
  particles_.push_back(p);
}

// `count` particles spread evenly over [t0, t1] of this step (times from its start).
void ParticleEmitter::emit(int count, float t0, float t1, float dt) {
  for (int k = 0; k < count; ++k) {
    // Four particles over a whole step of 0.1 s are born at 0.025, 0.05, 0.075 and 0.1, the last
    // with age 0. Bursts pass t0 equal to t1, so theirs share one moment.
    const float at = t0 + (t1 - t0) * static_cast<float>(k + 1) / static_cast<float>(count);
    spawn(dt - at, at / dt);
  }
}

void ParticleEmitter::simulate(float dt) {
  if (!(dt > 0.0f)) return;
  // 1. Age and move the live particles; the dead leave the pool (swapped out).
  const glm::vec3 gravity = desc_.space == SimulationSpace::Local
                                ? glm::inverse(rotation_) * desc_.gravity
                                : desc_.gravity;
  // Clamped so that strong drag over a long step stops a particle and does not reverse it. Drag 2
  // with dt 0.1 keeps 0.8 of the speed.
  const float keep = std::max(0.0f, 1.0f - desc_.drag * dt);
  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The last particle takes this slot and has not been stepped yet, so `i` stays put. The
      // order of particles is not kept.
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    p.velocity = (p.velocity + gravity * dt) * keep;
    p.position += p.velocity * dt;
    refresh(p);
    ++i;
  }
  // 2. Emit, cycle by cycle in case the step crosses the end of one.
  float t = time_, done = 0.0f;
  while (emitting_ && done < dt) {
    // With duration 1, t = 0.95 and dt = 0.1, the first segment covers 0.05 s and a looping effect
    // spends the other 0.05 s in the next cycle.
    const float segment = std::min(dt - done, desc_.duration - t);
    const float end = t + segment;
    // The start is included and the end is not, so a burst on the border of two segments fires
    // once. Density rounds to nearest: 10 at 0.25 gives 3, and a burst above 0 gives at least 1
    // even at density 0.
    for (const Burst& b : desc_.bursts)
      if (b.time >= t && b.time < end)
        emit(b.count > 0 ? std::max(1, static_cast<int>(b.count * density_ + 0.5f)) : 0,
             done + (b.time - t), done + (b.time - t), dt);
    // The fraction carries over, so low rates still emit: 0.7 owed plus 0.5 from this segment
    // emits one and keeps 0.2.
    pending_ += rate_ * density_ * segment;
    const int owed = static_cast<int>(pending_);
    pending_ -= static_cast<float>(owed);
    emit(owed, done, done + segment, dt);
    done += segment;
    t = end;
    if (t >= desc_.duration) {
      t = 0.0f;
      if (!desc_.looping) emitting_ = false;
    }
  }
  time_ = t;
  // Updated even when nothing was emitted, so a later step's trail covers only that step's
  // movement.
  lastPosition_ = position_;
  // 3. A finished non-looping effect stops playing with its last particle.
  if (!emitting_ && particles_.empty()) playing_ = false;
}

}  // namespace sky
