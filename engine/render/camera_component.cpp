/*
 * Connects a camera placed in the scene to the renderer. While enabled it is registered with the
 * scene's RenderSystem, which does the drawing and picks the main camera. The off-screen target,
 * made on creation or set later, decides the picture size, and that size feeds both the aspect
 * ratio and the conversions between world and screen. Without a render system or GPU picture, the
 * queries still return usable answers.
 */
#include "engine/render/camera_component.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/screen.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"

namespace sky {

void Camera::describe(Fields& f) {
  Component::describe(f);
  f.field("fieldOfView", fieldOfView);
  f.field("nearClipPlane", nearClipPlane);
  f.field("farClipPlane", farClipPlane);
  f.field("depth", depth);
  f.field("clearColor", clearColor);
  f.field("backgroundColor", backgroundColor);
  f.field("targetWidth", targetWidth);
  f.field("targetHeight", targetHeight);
}

void Camera::onCreate() {
  // A target that was already set is kept, not replaced by one of the described size.
  if (targetWidth > 0 && targetHeight > 0 && !target_) {
    constexpr int kMaxSide = 8192;
    target_ = std::make_shared<TargetTexture>(std::min(targetWidth, kMaxSide),
                                              std::min(targetHeight, kMaxSide));
  } else if (targetWidth != 0 || targetHeight != 0) {
    // Also reached with a valid size when a target exists already, hence this second test. 0 x 0
    // quietly means the screen; 256 x 0 is reported.
    if (targetWidth <= 0 || targetHeight <= 0)
      engine().log.error("Camera on \"" + gameObject().name() + "\": target size " +
                         std::to_string(targetWidth) + "x" + std::to_string(targetHeight) +
                         " is not positive (draws onto the screen)");
  }
}

void Camera::onEnable() {
  if (auto* system = scene().system<RenderSystem>()) system->add(*this);
}

void Camera::onDisable() {
  if (auto* system = scene().system<RenderSystem>()) system->remove(*this);
}

// The render system knows its enabled cameras; a scene without one (a tool's) is searched.
Camera* Camera::main(Scene& scene) {
  // The system's answer is final, even when it is null; the tag search runs only without a system.
  if (const auto* system = scene.system<RenderSystem>()) return system->mainCamera();
  for (GameObject* object : scene.findAllWithTag(kMainCameraTag))
    for (Camera* camera : object->getComponents<Camera>())
      if (camera->isActiveAndEnabled()) return camera;
  return nullptr;
}

void Camera::setTargetTexture(std::shared_ptr<TargetTexture> target) {
  target_ = std::move(target);
}

glm::ivec2 Camera::pixelSize() const {
  if (target_) return {target_->width, target_->height};
  if (const Screen* screen = engine().find<Screen>()) return {screen->width, screen->height};
  return {1280, 720};
}

CameraView Camera::view() const {
  CameraView v;
  v.position = transform().position();
  v.rotation = transform().rotation();
  v.fieldOfView = fieldOfView;
  v.nearClip = nearClipPlane;
  v.farClip = farClipPlane;
  v.clearColor = clearColor;
  v.background = backgroundColor;
  glm::ivec2 size = pixelSize();
  // Set explicitly, so projections use this picture's shape instead of a fallback.
  v.aspect = size.y > 0 ? static_cast<float>(size.x) / size.y : 1.0f;
  return v;
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const {
  return worldToScreen(view(), pixelSize(), world);
}

Ray Camera::screenPointToRay(Vec2 screen) const {
  // The qualifier is needed: the member's own name hides the free function.
  return sky::screenPointToRay(view(), pixelSize(), screen);
}

bool Camera::render() {
  auto* system = scene().system<RenderSystem>();
  return system && system->renderCamera(*this);
}

Picture Camera::readPixels(int x, int y, int width, int height) const {
  if (!target_) return Picture{};
  if (target_->gpu) return target_->gpu->read(x, y, width, height, 3);
  x = std::clamp(x, 0, target_->width);
  y = std::clamp(y, 0, target_->height);
  // The size is cut to what remains past the clamped corner: 20 wide from x 90 of a 100 wide
  // target gives 10.
  return Picture::blank(std::clamp(width, 0, target_->width - x),
                        std::clamp(height, 0, target_->height - y), 3, {0, 0, 0, 255});
}

}  // namespace sky
