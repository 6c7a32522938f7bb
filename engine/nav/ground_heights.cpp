/*
 * Sorts the walkable triangles into a uniform grid seen from above, so that a height query tests
 * only the few triangles near its point. The constructor does all the work and the queries only
 * read its results. A triangle is listed in each cell its bounding box overlaps, which is why a
 * lookup needs just one cell and never its neighbours.
 */
#include "engine/nav/ground_heights.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/nav/nav_mesh.h"

namespace sky {

namespace {
constexpr int kMaxCellsPerSide = 256;
constexpr float kMinCell = 2.0f;

// Barycentric weights of (x, z) in the triangle seen from above; false when outside.
bool heightIn(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, float x, float z,
              float& y) {
  const float d = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
  // d is twice the triangle's area seen from above; near zero the divisions below would blow up.
  if (std::fabs(d) < 1e-8f) return false;
  const float u = ((b.z - c.z) * (x - c.x) + (c.x - b.x) * (z - c.z)) / d;
  const float v = ((c.z - a.z) * (x - c.x) + (a.x - c.x) * (z - c.z)) / d;
  const float w = 1.0f - u - v;
  // The slack lets a point on a shared edge count for both neighbours instead of slipping between
  // them through rounding.
  constexpr float kEdge = -1e-4f;
  if (u < kEdge || v < kEdge || w < kEdge) return false;
  y = u * a.y + v * b.y + w * c.y;
  return true;
}
}  // namespace

GroundHeights::GroundHeights(const NavGeometry& g) {
  glm::vec3 lo(1e30f), hi(-1e30f);
  tris_.reserve(g.triangleCount());
  for (size_t t = 0; t < g.triangleCount(); ++t) {
    if (!g.walkable.empty() && !g.walkable[t]) continue;
    const Tri tri{g.vertices[g.indices[t * 3]], g.vertices[g.indices[t * 3 + 1]],
                  g.vertices[g.indices[t * 3 + 2]]};
    const glm::vec3 n = glm::cross(tri.b - tri.a, tri.c - tri.a);
    // Either winding passes, as only the size of n.y counts.
    if (std::fabs(n.y) < 1e-6f) continue;  // a wall: nothing stands on it
    tris_.push_back(tri);
    lo = glm::min(lo, glm::min(tri.a, glm::min(tri.b, tri.c)));
    hi = glm::max(hi, glm::max(tri.a, glm::max(tri.b, tri.c)));
  }
  if (tris_.empty()) return;
  minX_ = lo.x;
  minZ_ = lo.z;
  // Cells grow with the level to bound the grid: 100 units across gives cells of 2 and 51 columns,
  // 1000 units gives cells of about 3.9 and 257 columns.
  cell_ = std::max({kMinCell, (hi.x - lo.x) / kMaxCellsPerSide, (hi.z - lo.z) / kMaxCellsPerSide});
  cols_ = static_cast<int>((hi.x - lo.x) / cell_) + 1;
  rows_ = static_cast<int>((hi.z - lo.z) / cell_) + 1;
  // Two passes: count per cell, then fill.
  std::vector<uint32_t> count(static_cast<size_t>(cols_ * rows_) + 1, 0);
  auto each = [&](const Tri& t, auto&& visit) {
    const float x0 = std::min({t.a.x, t.b.x, t.c.x}), x1 = std::max({t.a.x, t.b.x, t.c.x});
    const float z0 = std::min({t.a.z, t.b.z, t.c.z}), z1 = std::max({t.a.z, t.b.z, t.c.z});
    const int cx0 = static_cast<int>((x0 - minX_) / cell_),
              cx1 = static_cast<int>((x1 - minX_) / cell_);
    const int cz0 = static_cast<int>((z0 - minZ_) / cell_),
              cz1 = static_cast<int>((z1 - minZ_) / cell_);
    for (int z = cz0; z <= std::min(cz1, rows_ - 1); ++z)
      for (int x = cx0; x <= std::min(cx1, cols_ - 1); ++x) visit(z * cols_ + x);
  };
  for (const Tri& t : tris_) each(t, [&](int c) { ++count[static_cast<size_t>(c)]; });
  // Running sums turn counts into offsets: counts 2, 0, 3 become 0, 2, 2, 5, the last being the
  // total.
  cellStart_.assign(count.size(), 0);
  for (size_t i = 1; i < count.size(); ++i) cellStart_[i] = cellStart_[i - 1] + count[i - 1];
  items_.resize(cellStart_.back());
  // A copy serves as write cursors, since cellStart_ must keep the starts.
  std::vector<uint32_t> fill(cellStart_.begin(), cellStart_.end() - 1);
  for (uint32_t i = 0; i < tris_.size(); ++i)
    each(tris_[i], [&](int c) { items_[fill[static_cast<size_t>(c)]++] = i; });
}

int GroundHeights::cellOf(float x, float z) const {
  // Without floor, -0.5 would truncate to 0 and a point outside would land in the first column.
  const int cx = static_cast<int>(std::floor((x - minX_) / cell_));
  const int cz = static_cast<int>(std::floor((z - minZ_) / cell_));
  if (cx < 0 || cz < 0 || cx >= cols_ || cz >= rows_) return -1;
  return cz * cols_ + cx;
}

float GroundHeights::heightNear(const glm::vec3& p, float reach) const {
  const int c = tris_.empty() ? -1 : cellOf(p.x, p.z);
  if (c < 0) return p.y;
  // With p.y 3 and reach 1, floors at 2.8 and 5 give 2.8: the upper one's gap of 2 is too large.
  float best = p.y, bestGap = reach;
  for (uint32_t k = cellStart_[static_cast<size_t>(c)]; k < cellStart_[static_cast<size_t>(c) + 1];
       ++k) {
    const Tri& t = tris_[items_[k]];
    float y;
    if (!heightIn(t.a, t.b, t.c, p.x, p.z, y)) continue;
    if (const float gap = std::fabs(y - p.y); gap <= bestGap) {
      bestGap = gap;
      best = y;
    }
  }
  return best;
}

}  // namespace sky
