/*
 * Connects rendering to an Engine: component types, the Material loader, the model catalog, the
 * optional device, and a setup callback that adds a RenderSystem to each scene. When no device is
 * wanted or opening it fails, the rest is set up all the same and the systems get a null pointer.
 */
#include "engine/render/render_module.h"

#include <cctype>

#include "engine/render/camera_component.h"
#include "engine/render/lights.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"

namespace sky {

namespace {
// Takes 1 to 64 characters, so a name with a slash or a dot is refused. isalnum() is undefined for
// negative values, hence the cast.
bool plainName(const std::string& name) {
  if (name.empty() || name.size() > 64) return false;
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == ' '))
      return false;
  return true;
}
}  // namespace

void registerRenderComponents(ComponentRegistry& registry) {
  registry.add<Camera>();
  registry.add<MeshRenderer>();
  registry.add<DirectionalLight>();
  registry.add<RenderSettings>();
}

RenderModule::RenderModule(Engine& engine, const RenderOptions& options) : engine_(engine) {
  std::string content = options.contentDir.empty() ? engine.assets.contentDir : options.contentDir;
  catalog_ = std::make_unique<ModelCatalog>(content + "/models", engine.log);
  registerRenderComponents(engine.registry);
  engine.assets.addLoader<Material>(
      [](const std::string& name, std::string& error) -> std::shared_ptr<Material> {
        if (!plainName(name)) {
          error = "material name \"" + name + "\" is not a plain name";
          return nullptr;
        }
        return std::make_shared<Material>(name);
      });
  engine.provide<ModelCatalog>(catalog_.get());
  if (options.gpu) {
    device_ = RenderDevice::open(options.window, *catalog_, engine.log);
    if (!device_) engine.log.warning("render: going on without drawing");
  }
  if (device_) engine.provide<RenderDevice>(device_.get());
  // Scenes keep this raw pointer, so they must be gone before the module frees the device.
  RenderDevice* device = device_.get();
  engine.addSceneSetup(
      [device](Scene& scene) { scene.addSystem(std::make_unique<RenderSystem>(scene, device)); });
}

// Both services are withdrawn before the members die. device_ is declared after catalog_ and so is
// destroyed first, while the catalog its model library was given still exists.
RenderModule::~RenderModule() {
  engine_.provide<RenderDevice>(nullptr);
  engine_.provide<ModelCatalog>(nullptr);
}

std::string RenderModule::screenshot(const std::string& path) {
  if (!device_) return "no renderer (running without a GPU)";
  if (!writePng(path, device_->readScreen(3), engine_.log)) return "cannot write " + path;
  return {};
}

}  // namespace sky
