// The scene's renderer (a SceneSystem; RenderModule gives every scene one).
//
// Frame stage 6 (after every after-update step):
//   render()   every enabled camera whose object is active, lowest depth first (equal
//              depths in the order they were enabled), into its target texture or onto the
//              screen; per camera the scene's mesh renderers, then the particle sources
//   drawGui()  after the immediate-mode GUI: the UI's draw list onto the screen
// Without a RenderDevice (no GPU) both do nothing; cameras and renderers still register,
// so projections, bounds and the counts below behave the same.
#pragma once

#include <functional>
#include <span>
#include <vector>

#include "engine/core/scene.h"
#include "engine/render/lighting.h"
#include "engine/render/particle_batch.h"
#include "engine/render/renderer.h"

namespace sky {

class Camera;
class DirectionalLight;
class MeshRenderer;
class RenderDevice;
class RenderSettings;
class RenderTexture;

// Given to particle sources once per camera: draw your quads through it.
class ParticleDrawer {
 public:
  virtual ~ParticleDrawer() = default;
  virtual void draw(std::span<const ParticleQuad> quads, ParticleStyle style) = 0;
};

class RenderSystem final : public SceneSystem {
 public:
  // `device` may be null.
  RenderSystem(Scene& scene, RenderDevice* device);

  void render() override;
  void drawGui() override;

  // Draws one camera now (outside the frame's own drawing, e.g. a snapshot). False
  // without a GPU.
  bool renderCamera(Camera& camera);

  // Something drawn into every camera after the opaque world: the particle effects. The
  // source is called once per camera with its view.
  using ParticleSource = std::function<void(const CameraView&, ParticleDrawer&)>;
  void addParticleSource(ParticleSource source) { particleSources_.push_back(std::move(source)); }

  // Cameras, renderers and lights register while enabled (their onEnable/onDisable).
  void add(Camera& camera);
  void remove(Camera& camera);
  void add(MeshRenderer& renderer);
  void remove(MeshRenderer& renderer);
  void add(DirectionalLight& light);
  void remove(DirectionalLight& light);
  void add(RenderSettings& settings);
  void remove(RenderSettings& settings);
  size_t cameraCount() const { return cameras_.size(); }
  // An enabled camera on an object tagged "MainCamera", or null; without a lookup of the
  // scene's objects (once a frame is fine).
  Camera* mainCamera() const;
  size_t rendererCount() const { return renderers_.size(); }

  // The light the scene's DirectionalLight and RenderSettings describe (the first enabled
  // of each).
  Lighting lighting() const;
  // Whether the scene's sun casts shadows (a scene without a DirectionalLight has none).
  bool sunCasts() const;
  // Counts of the last frame (zero without a GPU).
  const RenderStats& stats() const { return stats_; }
  bool hasDevice() const { return device_ != nullptr; }

 private:
  void drawCamera(Camera& camera, const Lighting& lighting, RenderTexture* screen);
  float drawDistance_ = 1000;
  Scene& scene_;
  RenderDevice* device_;
  std::vector<Camera*> cameras_;
  std::vector<MeshRenderer*> renderers_;  // unordered: removal swaps in the last one
  std::vector<DirectionalLight*> lights_;
  std::vector<RenderSettings*> settings_;
  std::vector<ParticleSource> particleSources_;
  std::vector<DrawItem> items_;
  RenderStats stats_;
};

}  // namespace sky
