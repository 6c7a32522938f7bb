/*
 * Registers a source with the renderer that, on each call, turns every active effect's particles
 * into world-space quads and hands them to the drawer.
 */
#include "engine/app/particle_drawing.h"

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/particles/particle_system.h"
#include "engine/render/render_system.h"

namespace sky {

void connectParticlesToRenderer(Scene& scene) {
  auto* world = scene.system<ParticleWorld>();
  auto* render = scene.system<RenderSystem>();
  if (!world || !render) return;
  // One buffer reused for every effect and frame: drawing allocates nothing once warm.
  auto quads = std::make_shared<std::vector<ParticleQuad>>();
  // The world is held as a plain pointer and must outlive the renderer's use of this source; the
  // shared pointer keeps the buffer alive after this function returns.
  render->addParticleSource([world, quads](const CameraView&, ParticleDrawer& drawer) {
    for (ParticleSystem* ps : world->systems()) {
      const ParticleEmitter* e = ps ? ps->emitter() : nullptr;
      if (!e || e->particles().empty() || !ps->isActiveAndEnabled()) continue;
      const EffectDesc& d = e->desc();
      const bool local = d.space == SimulationSpace::Local;
      // Only positions go through the matrix: a particle's size does not follow the object's
      // scale.
      const glm::mat4 toWorld = local ? ps->transform().localToWorld() : glm::mat4(1.0f);
      // The next effect overwrites this buffer, so draw must be done with the quads when it
      // returns.
      quads->clear();
      for (const Particle& p : e->particles())
        quads->push_back(
            {local ? glm::vec3(toWorld * glm::vec4(p.position, 1)) : p.position, p.size, p.color});
      ParticleStyle style;
      style.blend =
          d.blend == EffectBlend::Additive ? ParticleBlend::Additive : ParticleBlend::Alpha;
      style.shape = d.look == EffectLook::Spark ? ParticleShape::Spark : ParticleShape::Soft;
      drawer.draw(*quads, style);
    }
  });
}

}  // namespace sky
