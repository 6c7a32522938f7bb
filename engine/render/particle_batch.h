// Camera-facing particle quads: one instanced draw call per effect kind per camera.
// The particle simulation (engine/particles) keeps its particles and hands them over as
// ParticleQuad arrays between Renderer::beginCamera and endCamera, after drawItems.
#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <span>

#include "engine/core/log.h"

namespace sky {

class Renderer;
class ShaderProgram;

struct ParticleQuad {
  glm::vec3 position;  // world, the quad's centre
  float size;          // width and height, scene units
  glm::vec4 color;     // 0..1; alpha fades it
};

enum class ParticleBlend {
  Alpha,     // smoke, dust: covers what is behind
  Additive,  // sparks, tracers, fire: brightens what is behind
};

enum class ParticleShape {
  Soft,   // round, fading to the edge (smoke, dust)
  Spark,  // a bright core with a short glow (sparks, tracers, explosions)
};

struct ParticleStyle {
  ParticleBlend blend = ParticleBlend::Alpha;
  ParticleShape shape = ParticleShape::Soft;
};

class ParticleBatch {
 public:
  static std::unique_ptr<ParticleBatch> create(Log& log);
  ~ParticleBatch();
  ParticleBatch(const ParticleBatch&) = delete;
  ParticleBatch& operator=(const ParticleBatch&) = delete;

  // Draws the quads for the renderer's current camera: depth-tested against the scene,
  // not writing depth. One draw call (none for an empty span).
  void draw(Renderer& renderer, std::span<const ParticleQuad> quads, ParticleStyle style);

 private:
  ParticleBatch() = default;
  std::unique_ptr<ShaderProgram> shader_;
  unsigned vertexArray_ = 0, cornerBuffer_ = 0, instanceBuffer_ = 0;
};

}  // namespace sky
