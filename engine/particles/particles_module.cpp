/*
 * Registers what particles need with the engine, as a component type and two callbacks that run
 * later: one when an effect is first asked for, one when a scene is set up.
 */
#include "engine/particles/particles_module.h"

#include <cctype>

#include "engine/particles/effect_io.h"
#include "engine/particles/particle_system.h"

namespace sky {

void registerParticleComponents(ComponentRegistry& registry) { registry.add<ParticleSystem>(); }

void registerEffectAssets(Assets& assets, Log& log) {
  assets.addLoader<EffectDesc>([&assets, &log](const std::string& name, std::string& error) {
    // Checked before the name becomes part of a path; the error text reaches the log through
    // ParticleSystem::ready().
    if (!isSafeAssetName(name)) {
      error = "effect name \"" + name + "\" is not a plain name like \"dust\"";
      return std::shared_ptr<EffectDesc>();
    }
    auto desc = loadEffect(assets.contentDir + "/effects", name, log, &error);
    return desc ? std::make_shared<EffectDesc>(std::move(*desc)) : std::shared_ptr<EffectDesc>();
  });
}

void installParticles(Engine& engine) {
  registerParticleComponents(engine.registry);
  registerEffectAssets(engine.assets, engine.log);
  engine.addSceneSetup([](Scene& scene) { scene.addSystem(std::make_unique<ParticleWorld>()); });
}

}  // namespace sky
