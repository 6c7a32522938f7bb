// Hooking the renderer into an Engine. The app makes one RenderModule after installUi (so
// each scene's UI system comes before its renderer) and before the first scene:
//
//   RenderOptions render;
//   render.gpu = true;                  // the windowed game, or a headless run with pictures
//   render.window.headless = headless;  // no display: SDL's offscreen driver on llvmpipe
//   renderModule = std::make_unique<RenderModule>(engine, render);
//   ... every frame: engine.stepFrame(dt); renderModule->device()->window().swap();
//
// It registers Camera, MeshRenderer, DirectionalLight and RenderSettings, the Material
// assets (by name; a new name is a new white material, shared by everyone naming it),
// provides the ModelCatalog (engine.find<ModelCatalog>()) and the RenderDevice when it has
// one, and gives every new scene a RenderSystem. Destroy it after the last scene.
#pragma once

#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/render/model_catalog.h"
#include "engine/render/render_device.h"
#include "engine/render/window.h"

namespace sky {

struct RenderOptions {
  bool gpu = false;  // false: components only, nothing drawn, no window
  WindowOptions window;
  std::string contentDir;  // models from <contentDir>/models; empty: engine.assets.contentDir
};

void registerRenderComponents(ComponentRegistry& registry);

class RenderModule {
 public:
  RenderModule(Engine& engine, const RenderOptions& options);
  ~RenderModule();
  RenderModule(const RenderModule&) = delete;
  RenderModule& operator=(const RenderModule&) = delete;

  ModelCatalog& models() { return *catalog_; }
  // Null without a GPU, or when the window could not be opened (logged).
  RenderDevice* device() { return device_.get(); }
  // Writes the screen's last picture (8-bit RGB) as a PNG; error text, empty on success.
  std::string screenshot(const std::string& path);

 private:
  Engine& engine_;
  std::unique_ptr<ModelCatalog> catalog_;
  std::unique_ptr<RenderDevice> device_;
};

}  // namespace sky
