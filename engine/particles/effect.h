// Particle effect descriptions: plain data, one per effect kind, read from
// content/effects/<name>.json (see effect_io.h) and shared by every emitter of that kind.
// Times in seconds, distances in scene units, angles in degrees. Emitters shoot along
// their local +z (forward).
#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

namespace sky {

struct FloatRange {
  float min = 1.0f, max = 1.0f;  // drawn uniformly, both ends included
};

struct Burst {
  float time = 0.0f;  // into each cycle
  int count = 0;
};

struct SizeKey {
  float t = 0.0f;     // fraction of the particle's life, 0..1
  float size = 1.0f;  // multiplies the start size
};

struct ColorKey {
  float t = 0.0f;
  glm::vec4 color{1.0f};  // linear RGBA
};

enum class EmitShape { Cone, Sphere };
enum class SimulationSpace { World, Local };  // World: particles stay where they were emitted
enum class EffectBlend { Alpha, Additive };   // covers what is behind, or brightens it
enum class EffectLook { Soft, Spark };        // a soft round puff, or a bright core

struct EffectDesc {
  std::string name;
  float duration = 1.0f;  // one emission cycle
  bool looping = true;
  float rate = 10.0f;  // particles per second while emitting
  std::vector<Burst> bursts;
  FloatRange lifetime{1.0f, 1.0f};
  FloatRange startSpeed{1.0f, 1.0f};
  FloatRange startSize{0.2f, 0.2f};
  std::vector<SizeKey> sizeOverLife;    // linear between keys; none: constant
  std::vector<ColorKey> colorOverLife;  // linear between keys; none: white
  glm::vec3 gravity{0.0f};              // acceleration, units / s², in world axes
  float drag = 0.0f;                    // fraction of the speed lost per second
  EmitShape shape = EmitShape::Cone;
  float coneAngle = 25.0f;  // half-angle around +z
  float radius = 0.0f;      // of the cone's base disc, or of the sphere
  SimulationSpace space = SimulationSpace::World;
  int maxParticles = 100;  // the pool; emission beyond it is dropped
  // For the renderer: how a particle is drawn.
  EffectBlend blend = EffectBlend::Alpha;
  EffectLook look = EffectLook::Soft;
};

}  // namespace sky
