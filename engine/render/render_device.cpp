/*
 * Opens and owns the window, the renderer and the GPU pictures a frame is drawn into.
 * beginScreen() comes first in a frame, because it settles the screen size that the later steps
 * measure; viewTarget() then picks the picture for the 3D view, and presentView() copies it to the
 * screen. Whether screenTarget_ is set decides if the screen is that picture or the window's own
 * framebuffer.
 */
#include "engine/render/render_device.h"

#include <algorithm>

namespace sky {

TargetTexture::~TargetTexture() = default;

std::unique_ptr<RenderDevice> RenderDevice::open(const WindowOptions& options, ModelCatalog& models,
                                                 Log& log) {
  std::unique_ptr<RenderDevice> device(new RenderDevice());
  device->log_ = &log;
  // The window comes first because Renderer::create() fails until the OpenGL functions are loaded.
  // An early return destroys the half-built device, and the destructor copes with its null
  // members.
  device->window_ = Window::open(options, log);
  if (!device->window_) return nullptr;
  device->renderer_ = Renderer::create(log);
  if (!device->renderer_) return nullptr;
  device->canvas_ = Canvas2D::create(*device->renderer_, log);
  device->particles_ = ParticleBatch::create(log);
  if (!device->canvas_ || !device->particles_) return nullptr;
  device->library_ = std::make_unique<ModelLibrary>(models, log);
  device->screen_ = {options.width, options.height};
  return device;
}

RenderDevice::~RenderDevice() {
  // Everything that holds GL objects goes before the window and its context, with that
  // context current (another window may have been made current since).
  if (window_) window_->makeCurrent();
  screenTarget_.reset();
  viewTarget_.reset();
  resolveTarget_.reset();
  library_.reset();
  particles_.reset();
  canvas_.reset();
  renderer_.reset();
  window_.reset();
}

void RenderDevice::beginScreen(glm::ivec2 screen) {
  window_->makeCurrent();  // another window (a test's, a tool's) may have taken the thread
  screen_ = glm::max(screen, glm::ivec2(1));
  if (!window_->headless()) return;
  if (!screenTarget_ || screenTarget_->width() != screen_.x || screenTarget_->height() != screen_.y)
    screenTarget_ = RenderTexture::create(screen_.x, screen_.y, 24, *log_);
}

glm::ivec2 RenderDevice::screenPixels() const {
  if (screenTarget_) return {screenTarget_->width(), screenTarget_->height()};
  return window_->drawableSize();
}

Picture RenderDevice::readScreen(int channels) {
  if (screenTarget_) return screenTarget_->read(channels);
  glm::ivec2 size = window_->drawableSize();
  return readDefaultFramebuffer(size.x, size.y, channels);
}

RenderTexture* RenderDevice::viewTarget(float renderScale, int samples) {
  // Cleared before anything else so that presentView() does nothing after a path that returns
  // null.
  viewInUse_ = false;
  const glm::ivec2 screen = screenPixels();
  const float scale = std::clamp(renderScale, 0.1f, 1.0f);
  // Adding 0.5 rounds to the nearest pixel: 1280x720 at a scale of 0.33 gives 422.4 and 237.6,
  // which become 422x238.
  const glm::ivec2 size = glm::max(glm::ivec2(glm::vec2(screen) * scale + 0.5f), glm::ivec2(1));
  samples = samples > 1 ? samples : 0;
  if (size == screen && samples == 0) return nullptr;
  if (!viewTarget_ || viewTarget_->width() != size.x || viewTarget_->height() != size.y ||
      viewSamples_ != samples) {
    viewTarget_ = samples > 0 ? RenderTexture::createMultisampled(size.x, size.y, samples, *log_)
                              : RenderTexture::create(size.x, size.y, 24, *log_);
    viewSamples_ = samples;
    // The resolve target must match the view's size, so it goes with the old view and is made
    // again below when needed.
    resolveTarget_.reset();
  }
  if (!viewTarget_) return nullptr;  // logged; draw straight onto the screen
  if (samples > 0 && size != screen && !resolveTarget_)
    resolveTarget_ = RenderTexture::create(size.x, size.y, 0, *log_);
  viewInUse_ = true;
  return viewTarget_.get();
}

void RenderDevice::presentView() {
  if (!viewInUse_ || !viewTarget_) return;
  const glm::ivec2 screen = screenPixels();
  const unsigned out = screenTarget_ ? screenTarget_->framebuffer() : 0;
  const RenderTexture* from = viewTarget_.get();
  // A multisampled picture resolves only into its own size: through the resolve target
  // when it is also scaled.
  if (from->samples() > 0 && resolveTarget_ &&
      glm::ivec2(from->width(), from->height()) != screen) {
    from->blitTo(resolveTarget_->framebuffer(), resolveTarget_->width(), resolveTarget_->height());
    from = resolveTarget_.get();
  }
  // For a scaled multisampled view only the stretching is left to do here; otherwise this one blit
  // does the whole job.
  from->blitTo(out, screen.x, screen.y);
  viewInUse_ = false;
}

RenderTexture* RenderDevice::gpuTarget(TargetTexture& target) {
  if (!target.gpu && !target.failed) {
    target.gpu = RenderTexture::create(target.width, target.height, target.depthBits, *log_);
    // Remembering the failure keeps a target that cannot be made from being tried again at each
    // draw.
    target.failed = !target.gpu;
  }
  return target.gpu.get();
}

}  // namespace sky
