/*
 * Builds the view and projection matrices of a camera and uses them to map world points to pixels
 * and pixels back to rays. Both mappings combine the same two matrices, one forwards and one
 * inverted, so they agree with each other. Nothing is stored between calls.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace sky {

namespace {
float aspectOf(const CameraView& camera, glm::ivec2 viewport) {
  if (camera.aspect > 0.0f) return camera.aspect;
  return viewport.y > 0 ? static_cast<float>(viewport.x) / viewport.y : 1.0f;
}
}  // namespace

glm::vec3 cameraForward(const CameraView& camera) {
  return camera.rotation * glm::vec3(0.0f, 0.0f, 1.0f);
}

glm::mat4 viewMatrix(const CameraView& camera) {
  glm::mat4 cameraToWorld = glm::translate(glm::mat4(1.0f), camera.position) *
                            glm::mat4_cast(glm::normalize(camera.rotation));
  glm::mat4 flipZ = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f));
  // The flip acts last, on eye space, turning the camera's +z into OpenGL's -z.
  return flipZ * glm::inverse(cameraToWorld);
}

glm::mat4 projectionMatrix(const CameraView& camera, float aspect) {
  if (camera.aspect > 0.0f) aspect = camera.aspect;
  float nearClip = std::max(camera.nearClip, 1e-4f);
  // Far must stay beyond near, or the projection divides by zero.
  float farClip = std::max(camera.farClip, nearClip * 1.001f);
  return glm::perspective(glm::radians(glm::clamp(camera.fieldOfView, 1.0f, 179.0f)), aspect,
                          nearClip, farClip);
}

glm::vec3 worldToScreen(const CameraView& camera, glm::ivec2 viewportSize, glm::vec3 world) {
  glm::vec4 eye = viewMatrix(camera) * glm::vec4(world, 1.0f);
  glm::vec4 clip = projectionMatrix(camera, aspectOf(camera, viewportSize)) * eye;
  float depth = -eye.z;  // distance along the camera's forward
  // Points in the camera's own plane have w near 0 and no projection, so they get the viewport's
  // centre.
  if (std::abs(clip.w) < 1e-12f) return {viewportSize.x * 0.5f, viewportSize.y * 0.5f, depth};
  glm::vec2 ndc = glm::vec2(clip) / clip.w;
  return {(ndc.x * 0.5f + 0.5f) * viewportSize.x, (ndc.y * 0.5f + 0.5f) * viewportSize.y, depth};
}

Ray screenPointToRay(const CameraView& camera, glm::ivec2 viewportSize, glm::vec2 screen) {
  glm::mat4 inverse =
      glm::inverse(projectionMatrix(camera, aspectOf(camera, viewportSize)) * viewMatrix(camera));
  // Pixels to -1..1: x 200 of 800 becomes -0.5.
  glm::vec2 ndc = screen / glm::max(glm::vec2(viewportSize), glm::vec2(1.0f)) * 2.0f - 1.0f;
  glm::vec4 nearPoint = inverse * glm::vec4(ndc, -1.0f, 1.0f);
  glm::vec4 farPoint = inverse * glm::vec4(ndc, 1.0f, 1.0f);
  glm::vec3 a = glm::vec3(nearPoint) / nearPoint.w, b = glm::vec3(farPoint) / farPoint.w;
  return {a, glm::normalize(b - a)};
}

}  // namespace sky
