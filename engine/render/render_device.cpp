#include "engine/render/render_device.h"

namespace sky {

TargetTexture::~TargetTexture() = default;

std::unique_ptr<RenderDevice> RenderDevice::open(const WindowOptions& options, ModelCatalog& models,
                                                 Log& log) {
  std::unique_ptr<RenderDevice> device(new RenderDevice());
  device->log_ = &log;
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

RenderTexture* RenderDevice::gpuTarget(TargetTexture& target) {
  if (!target.gpu && !target.failed) {
    target.gpu = RenderTexture::create(target.width, target.height, target.depthBits, *log_);
    target.failed = !target.gpu;
  }
  return target.gpu.get();
}

}  // namespace sky
