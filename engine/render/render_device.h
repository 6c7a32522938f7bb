// The GPU side of the game: one window (visible, or headless on llvmpipe) with the
// renderer, the UI canvas, the particle batch and the model meshes. Owned by RenderModule;
// absent when the game runs without a GPU (tests, the plain headless runner), in which case
// the render components still work but nothing is drawn.
//
// "The screen": cameras without a target draw into the window's framebuffer, or, in a
// headless window, into an off-screen picture the size of the Screen service, so that a
// headless run can still take screenshots (readScreen).
#pragma once

#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/render/canvas2d.h"
#include "engine/render/model_library.h"
#include "engine/render/particle_batch.h"
#include "engine/render/picture.h"
#include "engine/render/renderer.h"
#include "engine/render/target_texture.h"
#include "engine/render/texture.h"
#include "engine/render/window.h"

namespace sky {

class RenderDevice {
 public:
  // Opens the window and everything that draws into it. Logs and returns null when the
  // window, the context or a shader fails.
  static std::unique_ptr<RenderDevice> open(const WindowOptions& options, ModelCatalog& models,
                                            Log& log);
  ~RenderDevice();
  RenderDevice(const RenderDevice&) = delete;
  RenderDevice& operator=(const RenderDevice&) = delete;

  Window& window() { return *window_; }
  Renderer& renderer() { return *renderer_; }
  Canvas2D& canvas() { return *canvas_; }
  ParticleBatch& particles() { return *particles_; }
  ModelLibrary& models() { return *library_; }

  // Called once per frame before the cameras draw: `screen` is the Screen service's size
  // (UI pixels). Headless, the off-screen screen follows that size.
  void beginScreen(glm::ivec2 screen);
  // Where cameras without a target draw: null for the window's framebuffer.
  RenderTexture* screenTarget() { return screenTarget_.get(); }
  // The screen in UI pixels, and in real pixels (the drawable; larger on high-DPI windows).
  glm::ivec2 screenSize() const { return screen_; }
  glm::ivec2 screenPixels() const;
  // The last picture drawn to the screen, top row first (call before Window::swap).
  Picture readScreen(int channels = 3);
  // The framebuffer behind a camera's target texture, made on first use; null (logged)
  // when it cannot be made.
  RenderTexture* gpuTarget(TargetTexture& target);
  // Where the cameras that draw to the screen draw at a quality level: null to draw onto
  // the screen itself (full scale, no multisampling), else an off-screen target of
  // `renderScale` times the screen's pixels with `samples` samples, which presentView()
  // then stretches (and resolves) onto the screen.
  RenderTexture* viewTarget(float renderScale, int samples);
  void presentView();

 private:
  RenderDevice() = default;
  Log* log_ = nullptr;
  std::unique_ptr<Window> window_;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<Canvas2D> canvas_;
  std::unique_ptr<ParticleBatch> particles_;
  std::unique_ptr<ModelLibrary> library_;
  std::unique_ptr<RenderTexture> screenTarget_;
  std::unique_ptr<RenderTexture> viewTarget_;     // scaled or multisampled 3D view
  std::unique_ptr<RenderTexture> resolveTarget_;  // a scaled multisampled view, resolved
  int viewSamples_ = 0;                           // as asked for (the GPU may give fewer)
  bool viewInUse_ = false;
  glm::ivec2 screen_{1280, 720};
};

}  // namespace sky
