// Camera maths, shared by the renderer and by anything that maps world points to the
// screen (crosshairs, target marks) or screen points to rays (touch aiming).
//
// The engine's frame is left-handed: +x right, +y up, +z forward, and a camera looks along
// its own +z. OpenGL's eye space looks along -z, so viewMatrix() ends with a flip of z.
// Screen points are pixels with the origin at the bottom-left of the viewport, y up.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace sky {

class RenderTexture;

struct CameraView {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClip = 0.3f;      // scene units
  float farClip = 1000.0f;
  float aspect = 0.0f;     // width / height; 0 takes the target's (or window's) shape
  bool clearColor = true;  // false keeps the colour already there (overlay cameras)
  glm::vec4 background{0.53f, 0.74f, 0.92f, 1.0f};  // sky colour when clearing, 0..1
  RenderTexture* target = nullptr;                  // null: the window's default framebuffer
};

struct Ray {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
};

glm::vec3 cameraForward(const CameraView& camera);
// World to OpenGL eye space.
glm::mat4 viewMatrix(const CameraView& camera);
// OpenGL clip space; `aspect` is width / height (the camera's own aspect wins when set).
glm::mat4 projectionMatrix(const CameraView& camera, float aspect);
// x, y: pixels from the bottom-left of a viewport of `viewportSize` pixels; z: distance in
// front of the camera along its forward axis (negative behind it, where x and y mirror).
glm::vec3 worldToScreen(const CameraView& camera, glm::ivec2 viewportSize, glm::vec3 world);
// The ray from the camera through a screen point (pixels, bottom-left origin), starting
// on the near plane.
Ray screenPointToRay(const CameraView& camera, glm::ivec2 viewportSize, glm::vec2 screen);

}  // namespace sky
