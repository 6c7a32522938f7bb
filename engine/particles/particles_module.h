// Hooking particle effects into an Engine: the app calls installParticles(engine) once,
// after making the engine and before loading scenes. It registers ParticleSystem, the
// EffectDesc asset loader ("dust" is read from <contentDir>/effects/dust.json)
// and gives every scene created from then on a ParticleWorld.
#pragma once

#include "engine/core/engine.h"

namespace sky {

void registerParticleComponents(ComponentRegistry& registry);
// A name with "..", a leading "/" or characters outside [A-Za-z0-9_-/] is refused.
void registerEffectAssets(Assets& assets, Log& log);
void installParticles(Engine& engine);

}  // namespace sky
