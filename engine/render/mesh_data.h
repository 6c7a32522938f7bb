// CPU meshes: flat-shaded triangles with per-vertex colour, and the primitive shapes that
// model recipes are built from. No GPU needed (physics and navigation read these too).
//
// Winding: seen from its front, a triangle's corners run clockwise in the engine's frame
// (+x right, +y up, +z forward), i.e. cross(b - a, c - a) points out of the front face.
// The renderer culls back faces accordingly.
#pragma once

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

namespace sky {

using Color8 = glm::u8vec4;

struct Vertex {
  glm::vec3 position;
  glm::vec3 normal;
  Color8 color;
};

struct Bounds {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};
  glm::vec3 center() const { return (min + max) * 0.5f; }
  glm::vec3 size() const { return max - min; }
  float radius() const;  // of the sphere around center() that holds the box
};

struct MeshData {
  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;  // three per triangle

  size_t triangleCount() const { return indices.size() / 3; }
  bool empty() const { return indices.empty(); }
  Bounds bounds() const;

  // One flat triangle; its normal is cross(b - a, c - a).
  void addTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, Color8 color);
  // One flat triangle turned so that its front faces away from `inside` (convex shapes).
  void addTriangleFacingAway(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 inside, Color8 color);
  // Appends `other` moved by `transform`. Normals follow the inverse transpose; a mirroring
  // transform (negative determinant) has its triangles turned so fronts stay outside.
  void append(const MeshData& other, const glm::mat4& transform);
  // Multiplies every vertex colour by `tint` (0..1 per channel).
  void tint(glm::vec4 tint);
};

// Primitives, centred on the origin, flat shaded, fronts outside.
MeshData makeBox(glm::vec3 size, Color8 color);
// Axis along y, height centred on the origin. radiusTop 0 makes a cone. Without caps the
// ends stay open (thin limbs whose ends nobody sees: half the triangles).
MeshData makeCylinder(float radiusBottom, float radiusTop, float height, int segments, Color8 color,
                      bool caps = true);
// Radii along x, y, z; `rings` bands from pole to pole.
MeshData makeEllipsoid(glm::vec3 radii, int segments, int rings, Color8 color);
// A ramp: full depth (z) at the bottom, rising to full height (y) at the back (-z) edge.
MeshData makeWedge(glm::vec3 size, Color8 color);
// A flat disc in the x-z plane facing +y, coloured from `centerColor` to `edgeColor`.
MeshData makeDisc(float radius, int segments, Color8 centerColor, Color8 edgeColor);

}  // namespace sky
