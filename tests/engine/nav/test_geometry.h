// Geometry shared by the navigation tests and the crowd benchmark: a flat square
// ground with an optional box standing on it.
#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/nav/nav_mesh.h"

namespace sky::test {

// A square of side `size` centred on the origin at height 0, split into `cells` × `cells`
// quads so that no triangle is huge.
inline void addGround(NavGeometry& g, float size, int cells) {
  std::vector<glm::vec3> v;
  std::vector<uint32_t> t;
  const float step = size / cells, half = size / 2;
  for (int z = 0; z <= cells; ++z)
    for (int x = 0; x <= cells; ++x) v.push_back({-half + x * step, 0.0f, -half + z * step});
  for (int z = 0; z < cells; ++z)
    for (int x = 0; x < cells; ++x) {
      const uint32_t a = z * (cells + 1) + x, b = a + 1, c = a + cells + 1, d = c + 1;
      // Counter-clockwise seen from above, so that the faces point up.
      t.insert(t.end(), {a, c, b, b, c, d});
    }
  g.add(v, t, true);
}

// A closed box from `lo` to `hi`; as an obstacle its top is not walkable either.
inline void addBox(NavGeometry& g, glm::vec3 lo, glm::vec3 hi, bool walkable) {
  const std::vector<glm::vec3> v = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z},
                                    {lo.x, lo.y, hi.z}, {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z},
                                    {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
  const std::vector<uint32_t> t = {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6, 0, 4, 5, 0, 5, 1,
                                   1, 5, 6, 1, 6, 2, 2, 6, 7, 2, 7, 3, 3, 7, 4, 3, 4, 0};
  g.add(v, t, walkable);
}

}  // namespace sky::test
