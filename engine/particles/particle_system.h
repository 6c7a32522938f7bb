// The ParticleSystem component: one effect (content/effects/<effect>.json) on an object,
// and ParticleWorld, the scene's list of them for the renderer.
//
// Game components call play, stop and setEmissionRate during their steps. Every
// after-update step (stage 5 of the frame) the emitter takes the object's world
// placement and simulates the frame's game time (a paused game holds still). Disabling
// stops and clears the effect; enabling plays it when "playOnAwake". With
// "destroyWhenDone" the object is destroyed once the effect has played and its last
// particle is gone (one-shot impacts and explosions).
//
// Fields (scene names): "effect", "playOnAwake", "destroyWhenDone", "emissionRate"
// (particles per second; -1 until created means the effect's own); read for traces:
// "isPlaying", "isEmitting", "particleCount". Operations: "Play", "Stop", "Clear",
// "SetEmissionRate"(rate).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene.h"
#include "engine/particles/emitter.h"

namespace sky {

class ParticleSystem : public Component {
  SKY_COMPONENT(ParticleSystem)
 public:
  void describe(Fields& f) override;
  void onCreate() override;
  void onEnable() override;
  void onDisable() override;
  void onAfterUpdate() override;

  void play();
  void stop();
  void clear();
  void setEmissionRate(float perSecond);
  float emissionRate() const { return emissionRate_; }
  bool isPlaying() const { return emitter_ && emitter_->isPlaying(); }
  bool isEmitting() const { return emitter_ && emitter_->isEmitting(); }
  bool isAlive() const { return emitter_ && emitter_->isAlive(); }
  // The running effect; nullptr when the effect is unknown.
  const ParticleEmitter* emitter() const { return emitter_.get(); }

  std::string effect;
  bool playOnAwake = true;
  bool destroyWhenDone = false;

 private:
  ParticleEmitter* ready();
  void PlayOp() { play(); }
  void StopOp() { stop(); }
  void ClearOp() { clear(); }
  void SetEmissionRateOp(float rate) { setEmissionRate(rate); }

  std::unique_ptr<ParticleEmitter> emitter_;
  std::string builtFor_;
  bool failed_ = false;  // the effect named in builtFor_ could not be loaded
  bool played_ = false;
  float emissionRate_ = -1.0f;
  float appliedRate_ = -1.0f;
  // Outputs for traces.
  bool isPlaying_ = false, isEmitting_ = false;
  int particleCount_ = 0;
};

// Per scene: the enabled particle systems, in the order they were enabled.
class ParticleWorld : public SceneSystem {
 public:
  const std::vector<ParticleSystem*>& systems() const { return systems_; }
  int particleCount() const;
  void add(ParticleSystem& s) { systems_.push_back(&s); }
  void remove(ParticleSystem& s);

 private:
  std::vector<ParticleSystem*> systems_;
};

}  // namespace sky
