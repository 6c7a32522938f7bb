// Where the sun's shadow map lies (no GPU): over everything the camera sees up to the
// shadow distance, whichever way the camera and the sun turn, and on a texel grid that
// does not crawl as the camera moves.
#include "engine/render/shadow_map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>

namespace sky {
namespace {

constexpr float kAspect = 16.0f / 9.0f;

CameraView turned(float pitch, float yaw) {
  CameraView c;
  c.position = {10, 30, -40};
  c.rotation = glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)) *
               glm::angleAxis(glm::radians(pitch), glm::vec3(1, 0, 0));
  return c;
}

glm::vec3 onMap(const ShadowView& v, glm::vec3 world) {
  glm::vec4 p = v.toMap * glm::vec4(world, 1.0f);
  return glm::vec3(p) / p.w;
}

TEST(ShadowMap, TheMapCoversTheViewUpToTheShadowDistance) {
  struct Case {
    float pitch, yaw;
    glm::vec3 sun;
  };
  const Case cases[] = {
      {20, 0, {-0.35f, -1.0f, 0.45f}}, {0, 90, {0.2f, -0.5f, 0.8f}}, {-15, 200, {0, -1, 0}},
      {80, 45, {0.9f, -0.1f, 0.0f}},   {35, -30, {0, -1, 0.001f}},
  };
  const float distance = 120;
  for (const Case& c : cases) {
    CameraView camera = turned(c.pitch, c.yaw);
    ShadowView view = shadowViewFor(camera, kAspect, c.sun, distance, 2048);
    glm::vec3 forward = cameraForward(camera);
    glm::vec3 right = camera.rotation * glm::vec3(1, 0, 0),
              up = camera.rotation * glm::vec3(0, 1, 0);
    float tanY = std::tan(glm::radians(camera.fieldOfView) * 0.5f), tanX = tanY * kAspect;
    for (float d : {camera.nearClip, distance * 0.5f, distance})
      for (float sx : {-1.0f, 0.0f, 1.0f})
        for (float sy : {-1.0f, 0.0f, 1.0f}) {
          glm::vec3 seen =
              camera.position + forward * d + right * (sx * d * tanX) + up * (sy * d * tanY);
          glm::vec3 p = onMap(view, seen);
          for (int i = 0; i < 3; ++i) {
            EXPECT_GE(p[i], 0.0f) << c.pitch << " " << c.yaw << " d " << d;
            EXPECT_LE(p[i], 1.0f) << c.pitch << " " << c.yaw << " d " << d;
          }
        }
    // Something between the sun and the seen ground shades it: a point well above the
    // view, towards the sun, is still in the map's depth range, nearer the sun.
    glm::vec3 ground = camera.position + forward * (distance * 0.5f);
    glm::vec3 above = ground - glm::normalize(c.sun) * 60.0f;
    glm::vec3 a = onMap(view, above), g = onMap(view, ground);
    EXPECT_GE(a.z, 0.0f);
    EXPECT_LT(a.z, g.z);
    EXPECT_NEAR(a.x, g.x, 1e-3);
    EXPECT_NEAR(a.y, g.y, 1e-3);
  }
}

TEST(ShadowMap, AMovingCameraMovesTheMapInWholeTexels) {
  const int size = 1024;
  const glm::vec3 sun{-0.35f, -1.0f, 0.45f};
  CameraView camera = turned(25, 10);
  ShadowView first = shadowViewFor(camera, kAspect, sun, 90, size);
  const glm::vec3 mark(3, 2, 20);
  for (float step : {0.13f, 0.5f, 1.7f, 6.2f}) {
    CameraView moved = camera;
    moved.position += glm::vec3(step, 0.3f * step, -0.6f * step);
    ShadowView later = shadowViewFor(moved, kAspect, sun, 90, size);
    EXPECT_FLOAT_EQ(later.texelWorld, first.texelWorld);
    // The same world point lands on the same spot inside its texel.
    glm::vec2 shift =
        (glm::vec2(onMap(later, mark)) - glm::vec2(onMap(first, mark))) * static_cast<float>(size);
    EXPECT_NEAR(shift.x, std::round(shift.x), 0.02f) << step;
    EXPECT_NEAR(shift.y, std::round(shift.y), 0.02f) << step;
  }
}

}  // namespace
}  // namespace sky
