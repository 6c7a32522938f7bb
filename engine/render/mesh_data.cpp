/*
 * Builds flat-shaded triangle lists on the CPU, and measures, joins and tints them. The box,
 * cylinder, ellipsoid and wedge hand their corners to addTriangleFacingAway, which settles the
 * winding from a point inside the shape and passes them on to addTriangle, where each triangle
 * gets three vertices of its own. makeDisc writes shared vertices and orders its indices itself.
 * Corner order matters throughout, since it decides which side is the front.
 */
#include "engine/render/mesh_data.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

namespace sky {

// Half the box's diagonal: a box of size (2, 2, 1) has a diagonal of 3 and so a radius of 1.5.
float Bounds::radius() const { return glm::length(max - min) * 0.5f; }

Bounds MeshData::bounds() const {
  if (vertices.empty()) return {};
  // Starts from the first vertex, not from zero, or a mesh away from the origin would get a box
  // stretched to reach it.
  Bounds b{vertices[0].position, vertices[0].position};
  for (const Vertex& v : vertices) {
    b.min = glm::min(b.min, v.position);
    b.max = glm::max(b.max, v.position);
  }
  return b;
}

void MeshData::addTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, Color8 color) {
  glm::vec3 n = glm::cross(b - a, c - a);
  float len = glm::length(n);
  // A triangle without area has no direction, and dividing by its zero length would put NaN into
  // the normal, so it gets straight up instead.
  n = len > 1e-12f ? n / len : glm::vec3(0, 1, 0);
  auto base = static_cast<std::uint32_t>(vertices.size());
  vertices.push_back({a, n, color});
  vertices.push_back({b, n, color});
  vertices.push_back({c, n, color});
  indices.insert(indices.end(), {base, base + 1, base + 2});
}

void MeshData::addTriangleFacingAway(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 inside,
                                     Color8 color) {
  glm::vec3 n = glm::cross(b - a, c - a);
  // The second vector runs from `inside` to the triangle's centre. A normal pointing against it
  // means the front looks inwards; swapping two corners reverses the cross product.
  if (glm::dot(n, (a + b + c) / 3.0f - inside) < 0.0f) std::swap(b, c);
  addTriangle(a, b, c, color);
}

void MeshData::append(const MeshData& other, const glm::mat4& transform) {
  glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
  bool mirrored = glm::determinant(glm::mat3(transform)) < 0.0f;
  // Taken before the loop adds vertices: with 24 already here, the other mesh's index 0 becomes
  // 24. `other` has to be a different mesh, since the loop grows `vertices` while walking the
  // other's.
  auto base = static_cast<std::uint32_t>(vertices.size());
  for (const Vertex& v : other.vertices) {
    glm::vec3 n = normalMatrix * v.normal;
    float len = glm::length(n);
    vertices.push_back({glm::vec3(transform * glm::vec4(v.position, 1.0f)),
                        len > 1e-12f ? n / len : v.normal, v.color});
  }
  for (size_t i = 0; i + 2 < other.indices.size(); i += 3) {
    std::uint32_t a = base + other.indices[i], b = base + other.indices[i + 1],
                  c = base + other.indices[i + 2];
    if (mirrored) std::swap(b, c);
    indices.insert(indices.end(), {a, b, c});
  }
}

void MeshData::tint(glm::vec4 tint) {
  // Clamped before the cast, because a float outside the byte's range has no defined conversion.
  // The cast drops the fraction: 255 at a tint of 0.5 becomes 127.
  for (Vertex& v : vertices)
    for (int c = 0; c < 4; ++c)
      v.color[c] = static_cast<std::uint8_t>(std::clamp(v.color[c] * tint[c], 0.0f, 255.0f));
}

MeshData makeBox(glm::vec3 size, Color8 color) {
  MeshData m;
  glm::vec3 h = size * 0.5f;
  glm::vec3 p[8];
  // Bits 0, 1 and 2 of the corner's number choose the +x, +y and +z side: corner 5 (binary 101) is
  // (h.x, -h.y, h.z).
  for (int i = 0; i < 8; ++i)
    p[i] = {(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
  // Each face as four corners going round it; addTriangleFacingAway fixes the turn.
  const int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                           {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
  for (const auto& f : faces) {
    m.addTriangleFacingAway(p[f[0]], p[f[1]], p[f[2]], glm::vec3(0), color);
    m.addTriangleFacingAway(p[f[0]], p[f[2]], p[f[3]], glm::vec3(0), color);
  }
  return m;
}

MeshData makeCylinder(float radiusBottom, float radiusTop, float height, int segments, Color8 color,
                      bool caps) {
  MeshData m;
  segments = std::max(segments, 3);
  float y0 = -height * 0.5f, y1 = height * 0.5f;
  glm::vec3 bottom(0, y0, 0), top(0, y1, 0), inside(0);
  // With both radii above 0, each segment adds two side triangles and one per cap: 8 segments give
  // 32 triangles, or 16 without caps.
  for (int i = 0; i < segments; ++i) {
    float a0 = glm::two_pi<float>() * i / segments;
    float a1 = glm::two_pi<float>() * (i + 1) / segments;
    glm::vec3 d0(std::cos(a0), 0, std::sin(a0)), d1(std::cos(a1), 0, std::sin(a1));
    glm::vec3 b0 = bottom + d0 * radiusBottom, b1 = bottom + d1 * radiusBottom;
    glm::vec3 t0 = top + d0 * radiusTop, t1 = top + d1 * radiusTop;
    if (caps && radiusBottom > 0) m.addTriangleFacingAway(bottom, b0, b1, inside, color);
    if (caps && radiusTop > 0) m.addTriangleFacingAway(top, t0, t1, inside, color);
    // The side quad; a cone (or an upside-down cone) keeps only the triangle with area.
    if (radiusBottom > 0) m.addTriangleFacingAway(b0, b1, t1, inside, color);
    if (radiusTop > 0) m.addTriangleFacingAway(b0, t1, t0, inside, color);
  }
  return m;
}

MeshData makeEllipsoid(glm::vec3 radii, int segments, int rings, Color8 color) {
  MeshData m;
  segments = std::max(segments, 3);
  // A single band would have a pole at both ends, and the tests in the loop would drop both of its
  // triangles.
  rings = std::max(rings, 2);
  auto point = [&](int ring, int seg) {
    float theta = glm::pi<float>() * ring / rings;  // 0 at the top pole
    float phi = glm::two_pi<float>() * seg / segments;
    return glm::vec3(std::sin(theta) * std::cos(phi), std::cos(theta),
                     std::sin(theta) * std::sin(phi)) *
           radii;
  };
  for (int r = 0; r < rings; ++r) {
    for (int s = 0; s < segments; ++s) {
      glm::vec3 a = point(r, s), b = point(r, s + 1), c = point(r + 1, s + 1), d = point(r + 1, s);
      // In the top band a and b are both the pole, in the bottom band c and d are, so those quads
      // keep only the triangle with area. 8 segments and 4 rings give 8 * (2 * 4 - 2) = 48
      // triangles.
      if (r > 0) m.addTriangleFacingAway(a, b, c, glm::vec3(0), color);
      if (r < rings - 1) m.addTriangleFacingAway(a, c, d, glm::vec3(0), color);
    }
  }
  return m;
}

MeshData makeWedge(glm::vec3 size, Color8 color) {
  MeshData m;
  glm::vec3 h = size * 0.5f;
  // Cross-section in y-z: bottom front, bottom back, top back; extruded along x.
  glm::vec3 l[3] = {{-h.x, -h.y, h.z}, {-h.x, -h.y, -h.z}, {-h.x, h.y, -h.z}};
  glm::vec3 r[3] = {{h.x, -h.y, h.z}, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}};
  // A point inside the prism (the centroid of the section) keeps the fronts outside.
  glm::vec3 inside(0, -h.y / 3.0f, -h.z / 3.0f);
  // The origin would not do as the inside point: it lies on the slope itself, where the facing
  // test comes out near zero and cannot tell front from back.
  m.addTriangleFacingAway(l[0], l[1], l[2], inside, color);
  m.addTriangleFacingAway(r[0], r[1], r[2], inside, color);
  for (int i = 0; i < 3; ++i) {
    int j = (i + 1) % 3;
    m.addTriangleFacingAway(l[i], l[j], r[j], inside, color);
    m.addTriangleFacingAway(l[i], r[j], r[i], inside, color);
  }
  return m;
}

MeshData makeDisc(float radius, int segments, Color8 centerColor, Color8 edgeColor) {
  MeshData m;
  segments = std::max(segments, 3);
  glm::vec3 n(0, 1, 0);
  m.vertices.push_back({glm::vec3(0), n, centerColor});
  for (int i = 0; i < segments; ++i) {
    float a = glm::two_pi<float>() * i / segments;
    m.vertices.push_back({glm::vec3(std::cos(a) * radius, 0, std::sin(a) * radius), n, edgeColor});
  }
  for (int i = 0; i < segments; ++i) {
    // Vertex 0 is the centre and the rim starts at 1. The modulo closes the ring: with 8 segments
    // the last triangle joins rim vertices 8 and 1.
    std::uint32_t b = 1 + i, c = 1 + (i + 1) % segments;
    // Order each triangle so that its front (the cross product) faces +y.
    glm::vec3 cross = glm::cross(m.vertices[b].position, m.vertices[c].position);
    if (cross.y > 0)
      m.indices.insert(m.indices.end(), {0u, b, c});
    else
      m.indices.insert(m.indices.end(), {0u, c, b});
  }
  return m;
}

}  // namespace sky
