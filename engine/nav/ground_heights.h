// The true height of the walkable ground, from the triangles the navigation mesh was
// built from. Recast's mesh lies up to a voxel or two above the ground (its heights are
// rounded up to the cell height and simplified), so an agent standing on it would float;
// the navigation system puts each agent's object on the ground under it instead.
//
// Who calls what: NavSystem builds one with the mesh and asks it once per agent per frame.
#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <vector>

namespace sky {

struct NavGeometry;

class GroundHeights {
 public:
  // Keeps the walkable, not vertical triangles of `g`.
  explicit GroundHeights(const NavGeometry& g);

  // The height of the ground at (p.x, p.z) nearest to p.y and within `reach` of it;
  // p.y itself when no walkable triangle there is that close.
  float heightNear(const glm::vec3& p, float reach) const;
  bool empty() const { return tris_.empty(); }

 private:
  struct Tri {
    glm::vec3 a, b, c;
  };
  int cellOf(float x, float z) const;

  std::vector<Tri> tris_;
  std::vector<uint32_t> cellStart_;  // cells + 1 offsets into items_
  std::vector<uint32_t> items_;      // triangle indices, cell by cell
  float minX_ = 0, minZ_ = 0, cell_ = 1;
  int cols_ = 0, rows_ = 0;
};

}  // namespace sky
