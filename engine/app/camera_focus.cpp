/*
 * Hands navigation the main camera's world position, and returns false with the point left
 * untouched when there is no render system or main camera.
 */
#include "engine/app/camera_focus.h"

#include "engine/render/camera_component.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"  // the camera's target, complete for its clean-up

namespace sky {

bool MainCameraFocus::focus(Scene& scene, glm::vec3& point) {
  const auto* render = scene.system<RenderSystem>();
  const Camera* camera = render ? render->mainCamera() : nullptr;
  if (!camera) return false;
  point = camera->transform().position();
  return true;
}

}  // namespace sky
