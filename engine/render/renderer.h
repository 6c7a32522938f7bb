// The forward renderer: lit, fogged meshes drawn per camera, instanced in batches.
//
// Each rendered frame (the app's render step):
//   renderer.beginFrame();                      stats back to zero
//   for each camera, lowest depth first:
//     renderer.beginCamera(view, windowSize);   bind target, viewport, clear
//     renderer.drawItems(items, lighting);      every object's mesh and material
//     particles.draw(renderer, ...);            effects, after the opaque world
//     renderer.endCamera();
//   canvas.begin(...) ... canvas.end();         the UI on top
//
// drawItems() groups items by (mesh, material family, lit, see-through) and draws each
// group with one instanced call carrying each item's model matrix and "_Color", so the
// number of draw calls follows the kinds of mesh, not the number of objects. Items whose
// bounding sphere lies outside the view are skipped (counted in stats().culled).
// See-through groups (a "_Color" alpha below 1, or a mesh with translucent vertex colours)
// draw after the opaque ones, blended, without writing depth.
// With the lighting's shadowMapSize above 0, drawItems() first draws the opaque lit items
// into the sun's shadow map for this camera (shadow_map.h), then samples it while lighting.
#pragma once

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/lighting.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/shadow_map.h"

namespace sky {

class ShaderProgram;

struct DrawItem {
  const Mesh* mesh = nullptr;          // items without a mesh are skipped
  const Material* material = nullptr;  // null draws opaque white
  glm::mat4 model{1.0f};               // local to world
  glm::vec4 tint{1.0f};                // this object's own colour, times "_Color"
};

struct RenderStats {
  int drawCalls = 0;  // every draw call this frame: meshes, particles, canvas
  int triangles = 0;
  int instances = 0;  // mesh instances drawn
  int culled = 0;     // mesh instances skipped outside the view
  int cameras = 0;
  int shadowCasters = 0;  // mesh instances drawn into shadow maps
};

class Renderer {
 public:
  // Needs the window's context current. Logs and returns null when a shader fails.
  static std::unique_ptr<Renderer> create(Log& log);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  void beginFrame();
  // Binds the camera's target (or the window's framebuffer, `windowSize` pixels), sets the
  // viewport to all of it and clears depth, and colour to the camera's background unless
  // the camera keeps it.
  void beginCamera(const CameraView& camera, glm::ivec2 windowSize);
  void drawItems(std::span<const DrawItem> items, const Lighting& lighting);
  void endCamera();
  // beginCamera + drawItems + endCamera.
  void renderScene(const CameraView& camera, glm::ivec2 windowSize, std::span<const DrawItem> items,
                   const Lighting& lighting);

  const RenderStats& stats() const { return stats_; }
  RenderStats& stats() { return stats_; }  // the canvas and particles add their calls

  // The camera between beginCamera and endCamera, for particles.
  const CameraView& currentCamera() const { return camera_; }
  glm::ivec2 currentViewport() const { return viewport_; }
  const glm::mat4& currentViewProjection() const { return viewProjection_; }

 private:
  Renderer() = default;
  struct Instance {
    glm::mat4 model;
    glm::vec4 color;
  };
  struct Batch {
    const Mesh* mesh;
    std::uint32_t family;
    bool lit;
    bool transparent;
    size_t first;  // into instances_
    size_t count;
  };

  void bindCameraTarget();
  // Sorts the items inside `viewProjection`'s volume into batches_ and uploads their
  // instances; `castersOnly` keeps the opaque lit ones. Returns the instances kept.
  size_t gather(std::span<const DrawItem> items, const glm::mat4& viewProjection, bool castersOnly);
  void drawBatch(const Batch& batch);
  // The shadow pass for the current camera; false when the lighting casts none.
  bool drawShadowMap(std::span<const DrawItem> items, const Lighting& lighting);

  Log* log_ = nullptr;
  std::unique_ptr<ShaderProgram> lit_;
  std::unique_ptr<ShaderProgram> depth_;
  std::unique_ptr<ShadowMap> shadowMap_;
  ShadowView shadow_;
  unsigned instanceBuffer_ = 0;
  size_t instanceCapacity_ = 0;  // bytes
  struct SortEntry;
  std::vector<Instance> instances_;
  std::vector<Batch> batches_;
  std::vector<SortEntry> order_;  // kept between frames: no allocation per frame
  CameraView camera_;
  glm::ivec2 viewport_{0};
  glm::mat4 viewProjection_{1.0f};
  RenderStats stats_;
};

}  // namespace sky
