// The scene's light: one directional light (the sun), ambient light and distance fog.
// Colours are linear 0..1; the renderer passes them to the lit shader once per camera.
// The sun casts shadows when `shadowMapSize` is above 0 (see shadow_map.h): opaque meshes
// shade the lit ones up to `shadowDistance` from the camera.
#pragma once

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

namespace sky {

struct Lighting {
  glm::vec3 sunDirection = glm::normalize(glm::vec3(-0.35f, -1.0f, 0.45f));  // where light goes
  glm::vec3 sunColor{1.0f, 0.96f, 0.88f};
  float sunIntensity = 0.85f;
  glm::vec3 ambientColor{0.42f, 0.47f, 0.55f};  // seen by faces turned away from the sun
  bool fog = true;
  glm::vec3 fogColor{0.62f, 0.78f, 0.92f};  // match the camera's background for a soft horizon
  float fogStart = 80.0f;                   // scene units from the camera
  float fogEnd = 450.0f;                    // fully fogged from here on
  int shadowMapSize = 0;                    // texels across the map; 0 for no shadows
  int shadowSoftness = 1;                   // taps along a side of the filter: n*n, 1 to 4
  float shadowDistance = 120.0f;            // scene units from the camera
};

}  // namespace sky
