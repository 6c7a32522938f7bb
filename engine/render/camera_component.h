// The Camera component: a view of the scene from its object's placement (looking along
// the object's +z), drawn every frame by the scene's RenderSystem while it is enabled and
// its object active, lowest `depth` first, into its target texture or onto the screen.
//
// The main camera is the first active, enabled camera on an object tagged "MainCamera";
// screen points (crosshairs, target marks) are that camera's worldToScreenPoint.
// Everything but drawing works without a GPU (projection, rays, target sizes).
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/picture.h"
#include "engine/render/target_texture.h"

namespace sky {

inline constexpr const char* kMainCameraTag = "MainCamera";

class Camera : public Component {
  SKY_COMPONENT(Camera)
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  float depth = 0.0f;      // drawing order among cameras: lower first, higher on top
  bool clearColor = true;  // false: draw over what earlier cameras drew (depth is cleared)
  glm::vec4 backgroundColor{0.62f, 0.78f, 0.92f, 1.0f};
  // Scene data asks for an off-screen target with both > 0 (made when the camera is
  // created); otherwise the camera draws onto the screen.
  int targetWidth = 0;
  int targetHeight = 0;

  void describe(Fields& f) override;
  void onCreate() override;
  void onEnable() override;
  void onDisable() override;

  // The main camera of `scene`, or nullptr; cheap enough to ask every frame.
  static Camera* main(Scene& scene);

  std::shared_ptr<TargetTexture> targetTexture() const { return target_; }
  // Null draws onto the screen again.
  void setTargetTexture(std::shared_ptr<TargetTexture> target);
  // The camera's picture size: its target's, else the screen's (the Screen service, or
  // 1280x720 without one).
  glm::ivec2 pixelSize() const;

  // The view as the renderer takes it (the target is filled in by the RenderSystem).
  CameraView view() const;
  // Pixels from the bottom-left of the camera's picture in x and y, distance in front of
  // the camera along its forward axis in z (negative behind it).
  Vec3 worldToScreenPoint(Vec3 world) const;
  Ray screenPointToRay(Vec2 screen) const;

  // Draws this camera once, now, into its target (or onto the screen). False without a GPU.
  bool render();
  // A rectangle of the camera's target picture (x, y from the bottom-left, clamped to it),
  // 8-bit RGB, top row first. Without a GPU (nothing was ever drawn) the picture is black, so
  // a headless run still gets a picture of the right size; empty without a target.
  Picture readPixels(int x, int y, int width, int height) const;

 private:
  std::shared_ptr<TargetTexture> target_;
};

}  // namespace sky
