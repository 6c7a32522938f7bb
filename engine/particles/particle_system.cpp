/*
 * Runs one emitter per component and keeps the field values that mirror it. The public calls and
 * the after-update step reach the emitter through ready(), which loads the effect and builds the
 * emitter when there is none yet or when the effect name has changed. Each after-update step then
 * passes in placement and density, simulates, and copies the results back into the fields.
 * Enabling and disabling also enter and leave the scene's ParticleWorld, which holds plain
 * pointers and owns nothing.
 */
#include "engine/particles/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace sky {

void ParticleSystem::describe(Fields& f) {
  Component::describe(f);
  f.field("effect", effect);
  f.field("playOnAwake", playOnAwake);
  f.field("destroyWhenDone", destroyWhenDone);
  f.field("emissionRate", emissionRate_);
  f.field("isPlaying", isPlaying_);
  f.field("isEmitting", isEmitting_);
  f.field("particleCount", particleCount_);
  f.op("Play", this, &ParticleSystem::PlayOp);
  f.op("Stop", this, &ParticleSystem::StopOp);
  f.op("Clear", this, &ParticleSystem::ClearOp);
  f.op("SetEmissionRate", this, &ParticleSystem::SetEmissionRateOp);
}

ParticleEmitter* ParticleSystem::ready() {
  // Made on first use: another component may play it before this one's creation.
  if (builtFor_ == effect && (emitter_ || failed_)) return emitter_.get();
  emitter_.reset();
  builtFor_ = effect;
  failed_ = true;  // until made
  std::string error;
  auto desc = engine().assets.get<EffectDesc>(effect, &error);
  if (!desc) {
    engine().log.error("ParticleSystem on \"" + gameObject().name() + "\": " + error);
    return nullptr;
  }
  failed_ = false;
  emitter_ = std::make_unique<ParticleEmitter>(*desc, engine().random);
  // A negative rate takes the effect's own: if that is 20, emissionRate_ becomes 20 and is then
  // applied to a later effect as well.
  if (emissionRate_ >= 0.0f)
    emitter_->setEmissionRate(emissionRate_);
  else
    emissionRate_ = emitter_->emissionRate();
  appliedRate_ = emissionRate_;
  emitter_->setTransform(transform().position(), transform().rotation());
  return emitter_.get();
}

void ParticleSystem::onCreate() { ready(); }

void ParticleSystem::onEnable() {
  if (auto* world = scene().system<ParticleWorld>()) world->add(*this);
  if (playOnAwake) play();
}

void ParticleSystem::onDisable() {
  if (auto* world = scene().system<ParticleWorld>()) world->remove(*this);
  // Not ready(), which would load an effect just to stop it.
  if (!emitter_) return;
  emitter_->stop();
  emitter_->clear();
  isPlaying_ = isEmitting_ = false;
  particleCount_ = 0;
}

void ParticleSystem::play() {
  if (ParticleEmitter* e = ready()) {
    e->setTransform(transform().position(), transform().rotation());
    e->play();
    played_ = true;
    isPlaying_ = isEmitting_ = true;
  }
}

void ParticleSystem::stop() {
  if (ParticleEmitter* e = ready()) {
    e->stop();
    isPlaying_ = isEmitting_ = false;
  }
}

void ParticleSystem::clear() {
  if (ParticleEmitter* e = ready()) {
    e->clear();
    particleCount_ = 0;
  }
}

void ParticleSystem::setEmissionRate(float perSecond) {
  // Stored before ready(), so that an emitter built there starts with this rate. NaN and infinity
  // become 0, and so does -5, as negative values mean "not chosen yet".
  emissionRate_ = std::isfinite(perSecond) ? std::max(0.0f, perSecond) : 0.0f;
  if (ParticleEmitter* e = ready()) {
    e->setEmissionRate(emissionRate_);
    appliedRate_ = emissionRate_;
  }
}

void ParticleSystem::onAfterUpdate() {
  ParticleEmitter* e = ready();
  if (!e) return;
  if (emissionRate_ != appliedRate_) setEmissionRate(emissionRate_);  // a field write
  e->setTransform(transform().position(), transform().rotation());
  e->setDensity(engine().quality.current().particleDensity);
  e->simulate(engine().time.deltaTime);
  isPlaying_ = e->isPlaying();
  isEmitting_ = e->isEmitting();
  particleCount_ = static_cast<int>(e->particles().size());
  // played_ spares an object that still waits for its first play().
  if (destroyWhenDone && played_ && !e->isAlive()) scene().destroy(&gameObject());
}

int ParticleWorld::particleCount() const {
  int n = 0;
  for (const ParticleSystem* s : systems_)
    if (s->emitter()) n += static_cast<int>(s->emitter()->particles().size());
  return n;
}

void ParticleWorld::remove(ParticleSystem& s) {
  // Keeps the others in the order they were enabled; a system not listed changes nothing.
  systems_.erase(std::remove(systems_.begin(), systems_.end(), &s), systems_.end());
}

}  // namespace sky
