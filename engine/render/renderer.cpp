/*
 * Draws meshes with instancing, in up to two passes per camera: depth from the sun for shadows,
 * then the lit picture. beginCamera() has to come first, since it binds and clears the target and
 * sets the camera, viewport and matrix that drawItems() uses; endCamera() puts back the GL state.
 * In both passes gather() culls, sorts and batches the items and uploads their instances, and
 * drawBatch() draws one batch. The passes share the same lists and instance buffer, so each
 * gather() replaces the result of the one before.
 */
#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/gl.h"
#include "engine/render/shader.h"
#include "engine/render/shadow_map.h"
#include "engine/render/texture.h"

namespace sky {

namespace {

// The position relative to the camera serves three ends in the fragment shader: its length drives
// the fog and the fading of shadows, its screen derivatives give the face normal, and with the
// camera position added back it is the world point for the shadow lookup.
const char* kLitVertex = R"(#version 330 core
in vec3 aPosition;
in vec4 aColor;
in mat4 iModel;
in vec4 iColor;
uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
out vec3 vFromCamera;
out vec4 vColor;
void main() {
  vec4 world = iModel * vec4(aPosition, 1.0);
  vColor = aColor * iColor;
  vFromCamera = world.xyz - uCameraPosition;
  gl_Position = uViewProjection * world;
}
)";

// With uLit at 0 the light is 1, so only fog changes the colour. Fog grows linearly: with a range
// of 100 to 300, a point 150 away goes a quarter of the way to the fog colour. Shadows are looked
// up only for lit faces turned towards the sun, as the others have no sunlight to lose. Three taps
// a side sit at -1, 0 and 1 texels from the point, two at -0.5 and 0.5. Over the last fifth of
// uShadowEnd the shadow blends into full sun.
const char* kLitFragment = R"(#version 330 core
in vec3 vFromCamera;
in vec4 vColor;
uniform vec3 uCameraPosition;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform float uLit;
uniform float uFogOn;
uniform vec2 uFogRange;
uniform vec3 uFogColor;
uniform float uShadowOn;
uniform sampler2DShadow uShadowMap;
uniform mat4 uShadowToMap;
uniform float uShadowTexel;   // one texel, in map coordinates
uniform float uShadowOffset;  // scene units along the face's normal
uniform float uShadowBias;    // in map depth
uniform int uShadowTaps;      // taps along each side of the square
uniform float uShadowEnd;     // scene units from the camera where shadows have faded out
out vec4 fragColor;

// The share of the sun's light that reaches this point: 1 in the open, 0 under a caster,
// between at the soft edge of a shadow.
float sunShare(vec3 n, float distance) {
  if (uShadowOn < 0.5 || distance > uShadowEnd) return 1.0;
  // Moving the point off its face by about a texel keeps a face from shading itself.
  vec3 world = vFromCamera + uCameraPosition + n * uShadowOffset;
  vec3 p = (uShadowToMap * vec4(world, 1.0)).xyz;
  if (p.z >= 1.0) return 1.0;
  // A square of taps a texel apart, centred on the point; each is itself a blend of the
  // four nearest comparisons (the map's linear filter).
  float first = -0.5 * float(uShadowTaps - 1);
  float sum = 0.0;
  for (int y = 0; y < uShadowTaps; ++y)
    for (int x = 0; x < uShadowTaps; ++x)
      sum += textureLod(uShadowMap,
                        vec3(p.xy + (vec2(x, y) + first) * uShadowTexel, p.z - uShadowBias), 0.0);
  float taps = float(uShadowTaps * uShadowTaps);
  return mix(sum / taps, 1.0, smoothstep(uShadowEnd * 0.8, uShadowEnd, distance));
}

void main() {
  // The face's own normal from how the position changes across the screen: flat shading
  // without a normal per corner. Screen x and y run along the camera's right and up, so
  // cross(dy, dx) points back at the camera, as a visible face's normal does.
  vec3 n = normalize(cross(dFdy(vFromCamera), dFdx(vFromCamera)));
  float distance = length(vFromCamera);
  float diffuse = max(dot(n, uToSun), 0.0);
  if (diffuse > 0.0 && uLit > 0.5) diffuse *= sunShare(n, distance);
  // A touch of sky from above keeps faces in shadow from going flat.
  vec3 ambient = uAmbient * (0.85 + 0.15 * n.y);
  vec3 light = mix(vec3(1.0), ambient + uSunColor * diffuse, uLit);
  vec3 color = vColor.rgb * light;
  float fog = uFogOn * clamp((distance - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001),
                             0.0, 1.0);
  fragColor = vec4(mix(color, uFogColor, fog), vColor.a);
}
)";

// The shadow map's pass: depth only, from the sun.
const char* kDepthVertex = R"(#version 330 core
in vec3 aPosition;
in mat4 iModel;
uniform mat4 uLightViewProjection;
void main() { gl_Position = uLightViewProjection * (iModel * vec4(aPosition, 1.0)); }
)";

// Empty because the depth is written without any help from the shader, and this pass has no colour
// output.
const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// The shadow map sits on its own texture unit so that no other program's picture sampler
// ever shares one with it.
constexpr int kShadowUnit = 1;

// A point p is on the inner side when dot(normal, p) + d is not negative. The normal has unit
// length, so that value is the distance to the plane.
struct Plane {
  glm::vec3 normal;
  float d;
};

// The six planes of the view volume, pointing inwards (Gribb and Hartmann).
void frustumPlanes(const glm::mat4& m, Plane out[6]) {
  glm::vec4 row[4];
  // glm indexes a matrix by column first, so row i has to be picked out of the four columns.
  for (int i = 0; i < 4; ++i) row[i] = glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]);
  // In clip space a visible point has -w <= x <= w, and the same for y and z. The left plane, x +
  // w >= 0, is therefore row 3 plus row 0, and the right one, w - x >= 0, is row 3 minus row 0.
  glm::vec4 p[6] = {row[3] + row[0], row[3] - row[0], row[3] + row[1],
                    row[3] - row[1], row[3] + row[2], row[3] - row[2]};
  for (int i = 0; i < 6; ++i) {
    // Without this division the plane values would not be distances, and sphereOutside() could not
    // compare them with a radius.
    float len = glm::length(glm::vec3(p[i]));
    out[i] = {glm::vec3(p[i]) / len, p[i].w / len};
  }
}

// True only when the sphere lies wholly behind a single plane. A sphere just past a corner of the
// volume may still pass, which costs a draw but loses nothing visible.
bool sphereOutside(const Plane planes[6], glm::vec3 center, float radius) {
  for (int i = 0; i < 6; ++i)
    if (glm::dot(planes[i].normal, center) + planes[i].d < -radius) return true;
  return false;
}

}  // namespace

// An item that survived culling, with the keys that choose its batch. The ordering compares the
// same four keys as sameBatch() before it looks at the item index, so members of a batch end up
// side by side and gather() needs to compare only neighbours. A key added to one has to be added
// to the other.
struct Renderer::SortEntry {
  bool transparent;
  const Mesh* mesh;
  std::uint32_t family;
  bool lit;
  size_t item;
  bool sameBatch(const SortEntry& o) const {
    return transparent == o.transparent && mesh == o.mesh && family == o.family && lit == o.lit;
  }
  bool operator<(const SortEntry& o) const {
    if (transparent != o.transparent) return !transparent;  // opaque first
    // std::less gives a total order even for pointers to unrelated objects, which a plain < does
    // not promise.
    if (mesh != o.mesh) return std::less<const Mesh*>()(mesh, o.mesh);
    if (family != o.family) return family < o.family;
    if (lit != o.lit) return lit;
    return item < o.item;  // keeps the submission order inside a batch
  }
};

std::unique_ptr<Renderer> Renderer::create(Log& log) {
  if (!glFunctionsLoaded()) {
    log.error("render: the renderer needs an open Window (no OpenGL functions loaded)");
    return nullptr;
  }
  std::unique_ptr<Renderer> renderer(new Renderer());
  renderer->log_ = &log;
  renderer->lit_ = ShaderProgram::build("lit", kLitVertex, kLitFragment,
                                        {{kAttribPosition, "aPosition"},
                                         {kAttribColor, "aColor"},
                                         {kAttribInstanceModel, "iModel"},
                                         {kAttribInstanceColor, "iColor"}},
                                        log);
  if (!renderer->lit_) return nullptr;
  renderer->depth_ =
      ShaderProgram::build("shadow depth", kDepthVertex, kDepthFragment,
                           {{kAttribPosition, "aPosition"}, {kAttribInstanceModel, "iModel"}}, log);
  if (!renderer->depth_) return nullptr;
  renderer->shadowMap_ = std::make_unique<ShadowMap>(log);
  // glUniform1i() acts on the program in use, so use() has to come first. The value stays with the
  // program, so setting it once is enough.
  renderer->lit_->use();
  glUniform1i(renderer->lit_->uniform("uShadowMap"), kShadowUnit);
  glUseProgram(0);
  glGenBuffers(1, &renderer->instanceBuffer_);
  return renderer;
}

// The context that made the buffer must be current; RenderDevice's destructor sees to that.
Renderer::~Renderer() {
  if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
}

void Renderer::beginFrame() { stats_ = RenderStats{}; }

void Renderer::beginCamera(const CameraView& camera, glm::ivec2 windowSize) {
  camera_ = camera;
  viewport_ =
      camera.target ? glm::ivec2(camera.target->width(), camera.target->height()) : windowSize;
  bindCameraTarget();
  // A viewport of zero height gets an aspect of 1 instead of a division by zero.
  float aspect = viewport_.y > 0 ? static_cast<float>(viewport_.x) / viewport_.y : 1.0f;
  viewProjection_ = projectionMatrix(camera, aspect) * viewMatrix(camera);
  // glClear() obeys the depth mask: with writes off, the old depth would stay in the target.
  glDepthMask(GL_TRUE);
  GLbitfield clear = GL_DEPTH_BUFFER_BIT;
  // A camera that does not clear colour draws over what the target already shows, but with fresh
  // depth.
  if (camera.clearColor) {
    glClearColor(camera.background.r, camera.background.g, camera.background.b,
                 camera.background.a);
    clear |= GL_COLOR_BUFFER_BIT;
  }
  glClear(clear);
  ++stats_.cameras;
}

// Separate from beginCamera() because drawShadowMap() must return to the camera's target without
// clearing it again.
void Renderer::bindCameraTarget() {
  glBindFramebuffer(GL_FRAMEBUFFER, camera_.target ? camera_.target->framebuffer() : 0);
  glViewport(0, 0, viewport_.x, viewport_.y);
}

void Renderer::endCamera() {
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

// Fills batches_ and instances_ for one pass, seen through the camera's matrix or the sun's, and
// returns the number of instances. At 0 both lists are empty and nothing has been uploaded, so
// callers can skip their GL setup.
size_t Renderer::gather(std::span<const DrawItem> items, const glm::mat4& viewProjection,
                        bool castersOnly) {
  Plane planes[6];
  frustumPlanes(viewProjection, planes);
  std::vector<SortEntry>& order = order_;
  order.clear();
  for (size_t i = 0; i < items.size(); ++i) {
    const DrawItem& item = items[i];
    if (!item.mesh) continue;
    const Material* m = item.material;
    // The material, the tint or the mesh can each make an item see-through on its own.
    bool blended = (m && m->transparent()) || item.tint.a < 0.999f || item.mesh->translucent();
    bool lit = m ? m->lit() : true;
    // See-through and unlit things (glows, markers) let the sunlight by.
    if (castersOnly && (blended || !lit)) continue;
    const Bounds& b = item.mesh->bounds();
    glm::vec3 center = glm::vec3(item.model * glm::vec4(b.center(), 1.0f));
    // The first three columns of the model matrix hold the scaled axes, so their lengths are the
    // scales. Taking the largest keeps the sphere big enough under uneven scaling: radius 2 with
    // scale (1, 3, 1) becomes 6.
    float scale =
        std::max({glm::length(glm::vec3(item.model[0])), glm::length(glm::vec3(item.model[1])),
                  glm::length(glm::vec3(item.model[2]))});
    if (sphereOutside(planes, center, b.radius() * scale)) {
      // Only the camera's pass counts here, or an item could be counted twice for one camera.
      if (!castersOnly) ++stats_.culled;
      continue;
    }
    order.push_back({blended, item.mesh, m ? m->batchFamily() : 0u, lit, i});
  }
  instances_.clear();
  batches_.clear();
  if (order.empty()) return 0;
  std::sort(order.begin(), order.end());

  for (size_t i = 0; i < order.size(); ++i) {
    const SortEntry& e = order[i];
    // The test for an empty list also guards order[i - 1] at i = 0. Sorted keys A, A, B give one
    // batch with first 0 and count 2, then one with first 2 and count 1.
    if (batches_.empty() || !e.sameBatch(order[i - 1]))
      batches_.push_back({e.mesh, e.family, e.lit, e.transparent, instances_.size(), 0});
    const Material* m = items[e.item].material;
    // Colour travels with each instance and is no batch key, so items of different colours can
    // share a draw call.
    instances_.push_back(
        {items[e.item].model, (m ? m->color() : glm::vec4(1.0f)) * items[e.item].tint});
    ++batches_.back().count;
  }

  // One upload of every instance; each batch then points at its slice.
  size_t bytes = instances_.size() * sizeof(Instance);
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  // Capacity never shrinks, and it at least doubles when it grows: from 1000 bytes, a need of 1200
  // gives 2000 and a need of 5000 gives 5000.
  if (bytes > instanceCapacity_) instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
  // A fresh store each call, so the driver need not wait for the previous pass's draws.
  glBufferData(GL_ARRAY_BUFFER, instanceCapacity_, nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, instances_.data());
  return instances_.size();
}

// OpenGL 3.3 has no instanced draw that starts at a given instance. The attribute pointers are
// therefore set anew for each batch, with the start of its slice in the offset.
void Renderer::drawBatch(const Batch& batch) {
  glBindVertexArray(batch.mesh->vertexArray());
  // glVertexAttribPointer() records the buffer bound at the time of the call, so this has to come
  // before the pointers.
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  size_t base = batch.first * sizeof(Instance);
  // A mat4 attribute takes four locations in a row, one per column; column 2 starts 32 bytes into
  // the instance.
  for (unsigned c = 0; c < 4; ++c)
    glVertexAttribPointer(kAttribInstanceModel + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(base + c * sizeof(glm::vec4)));
  glVertexAttribPointer(kAttribInstanceColor, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                        reinterpret_cast<void*>(base + offsetof(Instance, color)));
  glDrawElementsInstanced(GL_TRIANGLES, batch.mesh->indexCount(), GL_UNSIGNED_INT, nullptr,
                          static_cast<GLsizei>(batch.count));
  ++stats_.drawCalls;
  stats_.triangles += batch.mesh->triangleCount() * static_cast<int>(batch.count);
}

// Returns whether drawItems() should sample the map. With no casters in view the answer is still
// true; it is false when shadows are off or the map cannot be sized.
bool Renderer::drawShadowMap(std::span<const DrawItem> items, const Lighting& lighting) {
  if (lighting.shadowMapSize <= 0 || !shadowMap_->resize(lighting.shadowMapSize)) return false;
  float aspect = viewport_.y > 0 ? static_cast<float>(viewport_.x) / viewport_.y : 1.0f;
  shadow_ = shadowViewFor(camera_, aspect, lighting.sunDirection, lighting.shadowDistance,
                          shadowMap_->size());
  shadowMap_->beginDrawing();
  if (gather(items, shadow_.viewProjection, true) > 0) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Both sides cast, so thin and open meshes shade too; the slope-scaled offset pushes
    // each face's depth back by what its tilt across a texel could make it differ.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    depth_->use();
    glUniformMatrix4fv(depth_->uniform("uLightViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(shadow_.viewProjection));
    for (const Batch& batch : batches_) {
      drawBatch(batch);
      stats_.shadowCasters += static_cast<int>(batch.count);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindVertexArray(0);
  }
  bindCameraTarget();
  return true;
}

void Renderer::drawItems(std::span<const DrawItem> items, const Lighting& lighting) {
  // Has to finish before the gather() below, which overwrites the batches and instances the shadow
  // pass draws from.
  const bool shadows = drawShadowMap(items, lighting);
  if (gather(items, viewProjection_, false) == 0) return;

  // The shadow pass changes the depth function and turns culling off, so the state is set here in
  // full.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);  // see mesh_data.h: fronts turn clockwise in the engine's frame
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);

  lit_->use();
  glUniformMatrix4fv(lit_->uniform("uViewProjection"), 1, GL_FALSE,
                     glm::value_ptr(viewProjection_));
  glUniform3f(lit_->uniform("uCameraPosition"), camera_.position.x, camera_.position.y,
              camera_.position.z);
  // sunDirection is the way the light travels, while the shader's dot product needs the way back
  // to the sun. It must not have zero length, which cannot be normalized.
  glm::vec3 toSun = -glm::normalize(lighting.sunDirection);
  glm::vec3 sun = lighting.sunColor * lighting.sunIntensity;
  glUniform3f(lit_->uniform("uToSun"), toSun.x, toSun.y, toSun.z);
  glUniform3f(lit_->uniform("uSunColor"), sun.x, sun.y, sun.z);
  glUniform3f(lit_->uniform("uAmbient"), lighting.ambientColor.x, lighting.ambientColor.y,
              lighting.ambientColor.z);
  glUniform1f(lit_->uniform("uFogOn"), lighting.fog ? 1.0f : 0.0f);
  glUniform2f(lit_->uniform("uFogRange"), lighting.fogStart, lighting.fogEnd);
  glUniform3f(lit_->uniform("uFogColor"), lighting.fogColor.x, lighting.fogColor.y,
              lighting.fogColor.z);
  glUniform1f(lit_->uniform("uShadowOn"), shadows ? 1.0f : 0.0f);
  if (shadows) {
    glActiveTexture(GL_TEXTURE0 + kShadowUnit);
    glBindTexture(GL_TEXTURE_2D, shadowMap_->texture());
    // Back to unit 0, so that later texture binds do not replace the shadow map on its own unit.
    glActiveTexture(GL_TEXTURE0);
    glUniformMatrix4fv(lit_->uniform("uShadowToMap"), 1, GL_FALSE, glm::value_ptr(shadow_.toMap));
    glUniform1f(lit_->uniform("uShadowTexel"), 1.0f / static_cast<float>(shadowMap_->size()));
    // Both values scale with a texel's size in the world, so a coarser map gets a larger margin.
    // Dividing by the depth range turns scene units into map depth: a texel of 0.1 and a range of
    // 200 give an offset of 0.15 units and a bias of 0.00025.
    glUniform1f(lit_->uniform("uShadowOffset"), shadow_.texelWorld * 1.5f);
    glUniform1f(lit_->uniform("uShadowBias"), shadow_.texelWorld * 0.5f / shadow_.depthRange);
    // The limit of 4 a side means at most 16 lookups per pixel.
    glUniform1i(lit_->uniform("uShadowTaps"), std::clamp(lighting.shadowSoftness, 1, 4));
    glUniform1f(lit_->uniform("uShadowEnd"), std::min(lighting.shadowDistance, camera_.farClip));
  }
  int litUniform = lit_->uniform("uLit");

  bool blending = false;
  for (const Batch& batch : batches_) {
    // Opaque batches sort first, so this switch happens at most once per call. See-through
    // surfaces are still tested against the opaque depth but write none, so they cannot hide one
    // another.
    if (batch.transparent && !blending) {
      glEnable(GL_BLEND);
      // Alpha has its own source factor of 1 so that coverage adds up properly in a target: alpha
      // 0.5 over an empty pixel stores 0.5, where the colour's factor would store 0.25.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
      blending = true;
    }
    glUniform1f(litUniform, batch.lit ? 1.0f : 0.0f);
    drawBatch(batch);
    stats_.instances += static_cast<int>(batch.count);
  }
  glBindVertexArray(0);
  // Depth writes may be off after see-through batches; the mask is put back for whatever draws
  // next.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

// The whole camera in one call, for when nothing has to be drawn between drawItems() and
// endCamera(). It does not reset the counts; beginFrame() does that.
void Renderer::renderScene(const CameraView& camera, glm::ivec2 windowSize,
                           std::span<const DrawItem> items, const Lighting& lighting) {
  beginCamera(camera, windowSize);
  drawItems(items, lighting);
  endCamera();
}

}  // namespace sky
