/*
 * Checks the mapping between world points and screen pixels in both directions: worldToScreen
 * against known positions, then screenPointToRay by projecting a point of its ray back again. The
 * 800 by 600 viewport puts the centre at (400, 300), with y growing upwards. The returned z is the
 * distance along the view direction, negative behind the camera.
 */
#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

namespace sky {
namespace {

const glm::ivec2 kViewport{800, 600};

CameraView cameraAt(glm::vec3 position, float yawDegrees = 0.0f) {
  CameraView c;
  c.position = position;
  // A positive yaw turns +z towards +x, so at 90 degrees the camera looks along +x and its right
  // side is -z.
  c.rotation = glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0, 1, 0));
  c.fieldOfView = 60.0f;
  return c;
}

TEST(Camera, WorldToScreenFollowsTheEngineAxes) {
  struct Case {
    const char* what;
    float yaw;
    glm::vec3 point;
    int xSide, ySide;  // -1 left/below the centre, 0 on it, +1 right/above
    float depth;
  };
  const Case cases[] = {
      {"ahead", 0, {0, 0, 10}, 0, 0, 10},
      {"right (+x)", 0, {3, 0, 10}, 1, 0, 10},
      {"left", 0, {-3, 0, 10}, -1, 0, 10},
      {"up (+y)", 0, {0, 3, 10}, 0, 1, 10},
      {"behind", 0, {0, 0, -10}, 0, 0, -10},
      {"yawed 90: +x is ahead", 90, {10, 0, 0}, 0, 0, 10},
      {"yawed 90: -z is on the right", 90, {10, 0, -3}, 1, 0, 10},
  };
  for (const Case& c : cases) {
    glm::vec3 s = worldToScreen(cameraAt({0, 0, 0}, c.yaw), kViewport, c.point);
    // One pixel either side of the centre counts as on it, which absorbs rounding. The "right"
    // point lands near x = 556, far outside that band.
    auto side = [](float v, float centre) { return v > centre + 1 ? 1 : v < centre - 1 ? -1 : 0; };
    EXPECT_EQ(side(s.x, 400), c.xSide) << c.what << " x " << s.x;
    EXPECT_EQ(side(s.y, 300), c.ySide) << c.what << " y " << s.y;
    EXPECT_NEAR(s.z, c.depth, 1e-3f) << c.what;
  }
}

TEST(Camera, EdgeOfTheFieldOfViewIsTheEdgeOfTheScreen) {
  // Vertical fov 60: a point at 30 degrees up lands on the top row.
  CameraView c = cameraAt({0, 0, 0});
  glm::vec3 top = worldToScreen(c, kViewport, {0, std::tan(glm::radians(30.0f)) * 10, 10});
  EXPECT_NEAR(top.y, 600.0f, 0.01f);
  // A camera-set aspect wins over the viewport's.
  c.aspect = 2.0f;
  float halfWidth = std::tan(glm::radians(30.0f)) * 2.0f * 10;
  // With the viewport's own aspect of 4/3 this point would land at x = 1000 instead of 800.
  EXPECT_NEAR(worldToScreen(c, kViewport, {halfWidth, 0, 10}).x, 800.0f, 0.01f);
}

TEST(Camera, ScreenPointRayGoesBackThroughThePoint) {
  CameraView c = cameraAt({5, 2, -3}, 37);
  // Multiplying on the right pitches about the camera's own x axis after the yaw, so the round
  // trip covers a tilted view too.
  c.rotation = c.rotation * glm::angleAxis(glm::radians(20.0f), glm::vec3(1, 0, 0));
  const glm::vec2 points[] = {{400, 300}, {0, 0}, {800, 600}, {123, 456}};
  for (glm::vec2 p : points) {
    Ray ray = screenPointToRay(c, kViewport, p);
    glm::vec3 s = worldToScreen(c, kViewport, ray.origin + ray.direction * 50.0f);
    EXPECT_NEAR(s.x, p.x, 0.05f);
    EXPECT_NEAR(s.y, p.y, 0.05f);
  }
  Ray centre = screenPointToRay(c, kViewport, {400, 300});
  EXPECT_GT(glm::dot(centre.direction, cameraForward(c)), 0.9999f);
}

}  // namespace
}  // namespace sky
