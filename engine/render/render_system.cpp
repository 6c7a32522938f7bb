/*
 * Keeps lists of a scene's cameras, mesh renderers, lights and settings and draws frames from
 * them. render() collects the draw items once, then drawCamera() runs for each camera in depth
 * order with those items and one Lighting made from the scene and the quality level.
 * renderCamera() takes the same path for a single camera, and drawGui() draws the UI afterwards.
 * The lists hold plain pointers, so a component has to be removed before it is destroyed.
 */
#include "engine/render/render_system.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/screen.h"
#include "engine/render/camera_component.h"
#include "engine/render/lights.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_device.h"
#include "engine/render/ui_drawing.h"
#include "engine/ui/event_system.h"

namespace sky {

namespace {

// Ties the batch to the renderer so that a particle source needs to know neither. It lives on
// drawCamera()'s stack, so a source must not keep a reference to it.
class BatchDrawer final : public ParticleDrawer {
 public:
  BatchDrawer(ParticleBatch& batch, Renderer& renderer) : batch_(batch), renderer_(renderer) {}
  void draw(std::span<const ParticleQuad> quads, ParticleStyle style) override {
    batch_.draw(renderer_, quads, style);
  }

 private:
  ParticleBatch& batch_;
  Renderer& renderer_;
};

// Adding twice leaves one entry. New items go to the end, and that order matters: lighting() uses
// the first light and settings, and render() keeps it for cameras of equal depth.
template <class T>
void addOnce(std::vector<T*>& list, T& item) {
  if (std::find(list.begin(), list.end(), &item) == list.end()) list.push_back(&item);
}

template <class T>
void removeFrom(std::vector<T*>& list, T& item) {
  list.erase(std::remove(list.begin(), list.end(), &item), list.end());
}

// Nothing is drawn beyond the draw distance: the fog closes in so that the world fades into
// it there instead of ending at an edge.
Lighting withDrawDistance(Lighting light, float distance) {
  // Fog that is already complete within the draw distance hides the edge by itself and stays as it
  // is.
  if (light.fog && light.fogEnd <= distance) return light;
  light.fog = true;
  light.fogEnd = distance;
  // Fog from 200 to 800 with a draw distance of 300 becomes fog from 150 to 300.
  light.fogStart = std::min(light.fogStart, distance * 0.5f);
  return light;
}

// The quality level's shadows, when the scene's sun casts any.
Lighting withShadows(Lighting light, bool sunCasts, const QualityLevel& quality) {
  // A size of 0 makes the renderer skip the shadow pass, and the two values below then go unused.
  light.shadowMapSize = sunCasts ? quality.shadowMapSize : 0;
  light.shadowSoftness = quality.shadowSoftness;
  light.shadowDistance = quality.shadowDistance;
  return light;
}

glm::ivec2 screenSizeOf(Engine& engine) {
  if (const Screen* screen = engine.find<Screen>()) return {screen->width, screen->height};
  return {1280, 720};
}

}  // namespace

RenderSystem::RenderSystem(Scene& scene, RenderDevice* device) : scene_(scene), device_(device) {}

void RenderSystem::add(Camera& camera) { addOnce(cameras_, camera); }
void RenderSystem::remove(Camera& camera) { removeFrom(cameras_, camera); }

Camera* RenderSystem::mainCamera() const {
  for (Camera* camera : cameras_)
    if (camera->gameObject().tag() == kMainCameraTag && camera->isActiveAndEnabled()) return camera;
  return nullptr;
}
// Thousands of renderers come and go with a level: each knows its slot, so removal is
// constant time.
void RenderSystem::add(MeshRenderer& renderer) {
  // A slot of 0 or more means the renderer is already registered.
  if (renderer.slot_ >= 0) return;
  renderer.slot_ = static_cast<int>(renderers_.size());
  renderers_.push_back(&renderer);
}

void RenderSystem::remove(MeshRenderer& renderer) {
  int slot = renderer.slot_;
  // The last test makes sure that the slot really holds this renderer before anything is moved.
  if (slot < 0 || slot >= static_cast<int>(renderers_.size()) || renderers_[slot] != &renderer)
    return;
  // Removing B from A, B, C, D puts D in slot 1 and leaves A, D, C. When the renderer is itself
  // the last entry, the next line writes its own slot again, so the reset to -1 has to come after
  // it.
  renderers_[slot] = renderers_.back();
  renderers_[slot]->slot_ = slot;
  renderers_.pop_back();
  renderer.slot_ = -1;
}

void RenderSystem::add(DirectionalLight& light) { addOnce(lights_, light); }
void RenderSystem::remove(DirectionalLight& light) { removeFrom(lights_, light); }
void RenderSystem::add(RenderSettings& settings) { addOnce(settings_, settings); }
void RenderSystem::remove(RenderSettings& settings) { removeFrom(settings_, settings); }

// Whatever the scene has no component for keeps the default values of Lighting.
Lighting RenderSystem::lighting() const {
  Lighting light;
  if (!lights_.empty()) {
    const DirectionalLight* sun = lights_.front();
    light.sunDirection = sun->transform().forward();
    light.sunColor = sun->color;
    light.sunIntensity = sun->intensity;
  }
  if (!settings_.empty()) {
    const RenderSettings* settings = settings_.front();
    light.ambientColor = settings->ambientColor;
    light.fog = settings->fog;
    light.fogColor = settings->fogColor;
    light.fogStart = settings->fogStart;
    light.fogEnd = settings->fogEnd;
  }
  return light;
}

bool RenderSystem::sunCasts() const { return !lights_.empty() && lights_.front()->shadows; }

void RenderSystem::drawCamera(Camera& camera, const Lighting& lighting, RenderTexture* screen) {
  CameraView view = camera.view();
  if (auto target = camera.targetTexture()) {
    view.target = device_->gpuTarget(*target);
    if (!view.target) return;  // logged when it failed
  } else {
    view.target = screen;
  }
  // The view is a copy, so the camera component keeps its own far clip. drawDistance_ must be set
  // before this call, as both callers do.
  view.farClip = std::min(view.farClip, drawDistance_);
  Renderer& renderer = device_->renderer();
  renderer.beginCamera(view, device_->screenPixels());
  renderer.drawItems(items_, lighting);
  BatchDrawer drawer(device_->particles(), renderer);
  for (auto& source : particleSources_) source(view, drawer);
  renderer.endCamera();
}

void RenderSystem::render() {
  if (!device_) return;
  // Comes before any other GL work: it makes the context current and fixes the size that the
  // targets below are measured from.
  device_->beginScreen(screenSizeOf(scene_.engine()));
  Renderer& renderer = device_->renderer();
  renderer.beginFrame();
  items_.clear();
  for (MeshRenderer* r : renderers_) r->collect(items_, device_->models());

  // A copy is sorted because mainCamera() picks the first match in cameras_, which stays in the
  // order of registration.
  std::vector<Camera*> order = cameras_;
  std::stable_sort(order.begin(), order.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  // Without any camera on screen the screen shows black, not last frame's picture.
  bool screenDrawn =
      std::any_of(order.begin(), order.end(), [](const Camera* c) { return !c->targetTexture(); });
  if (!screenDrawn) {
    CameraView black;
    black.background = {0, 0, 0, 1};
    black.target = device_->screenTarget();
    renderer.beginCamera(black, device_->screenPixels());
    renderer.endCamera();
  }
  // The quality level: the 3D view's scale and samples, and how far it reaches.
  const QualityLevel& quality = scene_.engine().quality.current();
  RenderTexture* view = device_->viewTarget(quality.renderScale, quality.antiAliasing);
  if (!view) view = device_->screenTarget();
  Lighting light =
      withShadows(withDrawDistance(lighting(), quality.drawDistance), sunCasts(), quality);
  drawDistance_ = quality.drawDistance;
  for (Camera* camera : order) drawCamera(*camera, light, view);
  // Must come before drawGui(), which draws straight to the screen; the UI thus keeps the screen's
  // full pixels when the 3D view is scaled down.
  device_->presentView();
  stats_ = renderer.stats();
}

bool RenderSystem::renderCamera(Camera& camera) {
  if (!device_) return false;
  // beginScreen() is not called on this path, so the context has to be made current here.
  // beginFrame() is not called either, so the renderer's counts go on from where they stood.
  device_->window().makeCurrent();
  items_.clear();
  for (MeshRenderer* r : renderers_) r->collect(items_, device_->models());
  const QualityLevel& quality = scene_.engine().quality.current();
  drawDistance_ = quality.drawDistance;
  drawCamera(camera, withShadows(withDrawDistance(lighting(), drawDistance_), sunCasts(), quality),
             device_->screenTarget());
  return true;
}

void RenderSystem::drawGui() {
  if (!device_) return;
  Canvas2D& canvas = device_->canvas();
  canvas.begin(device_->screenSize(), device_->screenTarget(), device_->screenPixels());
  if (auto* ui = scene_.system<UiEventSystem>()) drawUi(canvas, ui->buildDrawList());
  canvas.end();
  stats_ = device_->renderer().stats();
}

}  // namespace sky
