// The sun's shadow map: the depth of every opaque caster seen from the directional light,
// over the part of the world a camera sees up to a shadow distance. The lit shader compares
// each point's depth from the sun with the map, at several taps around the point (percentage-
// closer filtering), and takes the sun's light away where something nearer the sun covers it.
//
// The region is a sphere round the camera's view volume cut at the shadow distance, seen
// through an orthographic view along the light. Its size depends only on the camera's shape
// and its centre moves in whole texels of the map, so shadow edges stay put while the camera
// moves and turns.
#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <memory>

#include "engine/core/log.h"
#include "engine/render/camera.h"

namespace sky {

struct ShadowView {
  glm::mat4 viewProjection{1.0f};  // world to the light's clip space (drawing the map)
  glm::mat4 toMap{1.0f};           // world to map coordinates and depth, each 0..1
  float texelWorld = 0;            // the width of one map texel in scene units
  float depthRange = 1;            // scene units from the map's depth 0 to 1
};

// The light's view for `camera` seen at `aspect` (width / height), for a light going along
// `sunDirection`, shadows reaching `distance` from the camera, a map of `mapSize` texels.
ShadowView shadowViewFor(const CameraView& camera, float aspect, glm::vec3 sunDirection,
                         float distance, int mapSize);

// The depth texture and its framebuffer. Needs the window's context current.
class ShadowMap {
 public:
  explicit ShadowMap(Log& log) : log_(log) {}
  ~ShadowMap();
  ShadowMap(const ShadowMap&) = delete;
  ShadowMap& operator=(const ShadowMap&) = delete;

  // Makes the map `size` texels square (nothing to do while the size stays). False (logged
  // once per size) when the GPU refuses it; the map is then absent.
  bool resize(int size);
  int size() const { return size_; }
  // Binds the map's framebuffer and viewport and clears its depth to the farthest.
  void beginDrawing() const;
  unsigned texture() const { return texture_; }

 private:
  void release();
  Log& log_;
  unsigned framebuffer_ = 0, texture_ = 0;
  int size_ = 0;
  int asked_ = 0;    // the size last asked for (the GPU may allow less)
  int refused_ = 0;  // the last size the GPU refused
};

}  // namespace sky
