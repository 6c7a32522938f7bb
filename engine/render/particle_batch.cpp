/*
 * Draws camera-facing particles with one instanced call: four shared corners come from a static
 * buffer, and position, size and colour come from a buffer refilled for each draw. create() ties
 * the attribute numbers, the buffer layout and the shader inputs together, so a change to
 * ParticleQuad must be matched there. draw() takes the camera from the renderer, sets its own
 * blend and depth state and adds to the renderer's statistics. Creation, drawing and destruction
 * all need the GL context current.
 */
#include "engine/render/particle_batch.h"

#include <cstddef>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/gl.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"

namespace sky {

namespace {

// Corners run from -1 to 1, hence the factor 0.5: a particle of size 2 reaches one unit from its
// centre along each camera axis.
const char* kVertex = R"(#version 330 core
in vec2 aCorner;
in vec4 iCenterSize;
in vec4 iColor;
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
  vCorner = aCorner;
  vColor = iColor;
  vec3 world = iCenterSize.xyz + (uRight * aCorner.x + uUp * aCorner.y) * (0.5 * iCenterSize.w);
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// r is 0 at the centre and 1 at the rim; the quad's corners beyond it are discarded. uSpark picks
// the soft disc or the spark, whose centre has shape 1.25 and colour times 1.6.
const char* kFragment = R"(#version 330 core
in vec2 vCorner;
in vec4 vColor;
uniform float uSpark;
out vec4 fragColor;
void main() {
  float r = length(vCorner);
  if (r > 1.0) discard;
  float soft = 1.0 - smoothstep(0.2, 1.0, r);
  float spark = exp(-r * r * 9.0) + 0.25 * (1.0 - r);
  float shape = mix(soft, spark, uSpark);
  fragColor = vec4(vColor.rgb * mix(1.0, 1.0 + 0.6 * exp(-r * r * 20.0), uSpark), vColor.a * shape);
}
)";

}  // namespace

std::unique_ptr<ParticleBatch> ParticleBatch::create(Log& log) {
  std::unique_ptr<ParticleBatch> batch(new ParticleBatch());
  batch->shader_ = ShaderProgram::build("particles", kVertex, kFragment,
                                        {{0, "aCorner"}, {1, "iCenterSize"}, {2, "iColor"}}, log);
  if (!batch->shader_) return nullptr;
  const float corners[8] = {-1, -1, 1, -1, -1, 1, 1, 1};  // a triangle strip
  glGenVertexArrays(1, &batch->vertexArray_);
  glBindVertexArray(batch->vertexArray_);
  glGenBuffers(1, &batch->cornerBuffer_);
  glBindBuffer(GL_ARRAY_BUFFER, batch->cornerBuffer_);
  glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glGenBuffers(1, &batch->instanceBuffer_);
  glBindBuffer(GL_ARRAY_BUFFER, batch->instanceBuffer_);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleQuad),
                        reinterpret_cast<void*>(offsetof(ParticleQuad, position)));
  // Divisor 1 advances the attribute once per particle; the corners keep the default and advance
  // per vertex.
  glVertexAttribDivisor(1, 1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleQuad),
                        reinterpret_cast<void*>(offsetof(ParticleQuad, color)));
  glVertexAttribDivisor(2, 1);
  glBindVertexArray(0);
  return batch;
}

ParticleBatch::~ParticleBatch() {
  if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
  if (cornerBuffer_) glDeleteBuffers(1, &cornerBuffer_);
  if (vertexArray_) glDeleteVertexArrays(1, &vertexArray_);
}

void ParticleBatch::draw(Renderer& renderer, std::span<const ParticleQuad> quads,
                         ParticleStyle style) {
  static_assert(offsetof(ParticleQuad, size) == offsetof(ParticleQuad, position) + 12,
                "position and size are read as one vec4");
  if (quads.empty()) return;
  const CameraView& camera = renderer.currentCamera();
  glm::vec3 right = camera.rotation * glm::vec3(1, 0, 0);
  glm::vec3 up = camera.rotation * glm::vec3(0, 1, 0);
  glBindVertexArray(vertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  // Reallocates the store on each draw, so the particle count may vary freely.
  glBufferData(GL_ARRAY_BUFFER, quads.size_bytes(), quads.data(), GL_STREAM_DRAW);
  glEnable(GL_DEPTH_TEST);
  // Particles are hidden by nearer geometry but write no depth, so they do not cut each other out.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Additive adds colour weighted by alpha and leaves the target's alpha alone; the other mode is
  // ordinary "over" blending.
  if (style.blend == ParticleBlend::Additive)
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
  else
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  shader_->use();
  glUniformMatrix4fv(shader_->uniform("uViewProjection"), 1, GL_FALSE,
                     glm::value_ptr(renderer.currentViewProjection()));
  glUniform3f(shader_->uniform("uRight"), right.x, right.y, right.z);
  glUniform3f(shader_->uniform("uUp"), up.x, up.y, up.z);
  glUniform1f(shader_->uniform("uSpark"), style.shape == ParticleShape::Spark ? 1.0f : 0.0f);
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(quads.size()));
  glBindVertexArray(0);
  // Depth writes must come back on, as the mask also blocks clearing the depth buffer.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  RenderStats& stats = renderer.stats();
  stats.drawCalls += 1;
  stats.triangles += static_cast<int>(quads.size()) * 2;
}

}  // namespace sky
