// Draws the scene's particle effects through the renderer: one batch per effect.
#pragma once

namespace sky {
class Scene;
// Connects the scene's ParticleWorld to its RenderSystem; nothing when either is absent.
void connectParticlesToRenderer(Scene& scene);
}  // namespace sky
