// Small builders for the physics world tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/log.h"
#include "engine/physics/physics_world.h"

namespace sky::test {

constexpr float kDt = 0.02f;

inline BodyDesc dynamicBody(Vec3 position, ShapeDesc shape = ShapeDesc::sphere(0.5f)) {
  BodyDesc d;
  d.position = position;
  d.shapes.push_back(shape);
  return d;
}

inline BodyDesc staticBody(Vec3 position, ShapeDesc shape) {
  BodyDesc d = dynamicBody(position, shape);
  d.motion = Motion::Static;
  return d;
}

inline BodyDesc staticTrigger(Vec3 position, ShapeDesc shape) {
  return staticBody(position, shape.trigger());
}

// A flat square of ground, `half` metres each way from the origin, top at y = 0.
inline BodyDesc groundBox(float half = 50.0f) {
  return staticBody(Vec3(0, -1, 0), ShapeDesc::box(Vec3(half, 1, half)));
}

inline void expectVec(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace sky::test
