/*
 * Checks generated terrain: that it depends on the seed alone when the other settings match, sinks
 * to the sea floor at the edges, honours flat spots, and agrees with the mesh built from it. The
 * tests start from island(), changing only what they need. The field is centred on the origin, so
 * a size of 200 spans -100 to 100.
 */
#include "engine/render/heightfield.h"

#include <gtest/gtest.h>

namespace sky {
namespace {

HeightFieldSettings island(std::uint32_t seed) {
  HeightFieldSettings s;
  s.seed = seed;
  s.size = 200;
  // 40 cells over 200 units make each cell 5 units wide.
  s.cells = 40;
  s.landRadius = 70;
  s.height = 20;
  s.seaDepth = 5;
  return s;
}

TEST(HeightField, SameSeedSameIslandOtherSeedOtherIsland) {
  HeightField a = HeightField::generate(island(7)), b = HeightField::generate(island(7));
  HeightField c = HeightField::generate(island(8));
  int differing = 0;
  for (float x = -60; x <= 60; x += 10)
    for (float z = -60; z <= 60; z += 10) {
      EXPECT_EQ(a.heightAt(x, z), b.heightAt(x, z));
      if (std::abs(a.heightAt(x, z) - c.heightAt(x, z)) > 0.5f) ++differing;
    }
  // The loops take 13 by 13 = 169 samples. Requiring only some to differ leaves room for places
  // where two islands happen to be close in height.
  EXPECT_GT(differing, 20);
}

TEST(HeightField, LandInTheMiddleSeaAtTheEdges) {
  HeightField field = HeightField::generate(island(3));
  EXPECT_GT(field.heightAt(0, 0), 0.0f);
  // Four corners and one point just inside the middle of an edge, where the ground must lie at
  // minus seaDepth.
  const float corners[][2] = {{-100, -100}, {100, -100}, {-100, 100}, {100, 100}, {0, 99}};
  for (const auto& p : corners) EXPECT_NEAR(field.heightAt(p[0], p[1]), -5.0f, 1e-3f);
  // Outside the square the nearest edge holds.
  EXPECT_EQ(field.heightAt(500, 0), field.heightAt(100, 0));
}

TEST(HeightField, FlatSpotsAreFlatAtTheirHeight) {
  HeightFieldSettings s = island(5);
  s.flats.push_back({{20, -10}, 15, 3.5f});
  HeightField field = HeightField::generate(s);
  // The farthest sample is about 7.1 from the centre, well within the flat radius of 15.
  for (float dx : {-5.0f, 0.0f, 5.0f})
    for (float dz : {-5.0f, 0.0f, 5.0f})
      EXPECT_NEAR(field.heightAt(20 + dx, -10 + dz), 3.5f, 1e-3f);
}

TEST(HeightField, MeshMatchesHeightAtAndFacesUp) {
  HeightFieldSettings s = island(9);
  s.bands = {{0.5f, {220, 210, 150, 255}}, {1e9f, {80, 150, 60, 255}}};
  HeightField field = HeightField::generate(s);
  MeshData mesh = field.toMesh();
  EXPECT_EQ(mesh.triangleCount(), 40u * 40u * 2u);
  // The odd step samples the mesh while still visiting both even and odd triangles.
  for (size_t t = 0; t < mesh.triangleCount(); t += 7) {
    for (int k = 0; k < 3; ++k) {
      const Vertex& v = mesh.vertices[mesh.indices[t * 3 + k]];
      EXPECT_NEAR(field.heightAt(v.position.x, v.position.z), v.position.y, 1e-3f);
      EXPECT_GT(v.normal.y, 0.0f);
    }
    // Triangle centres too: heightAt follows the same diagonal as the mesh.
    glm::vec3 centre(0);
    for (int k = 0; k < 3; ++k) centre += mesh.vertices[mesh.indices[t * 3 + k]].position / 3.0f;
    EXPECT_NEAR(field.heightAt(centre.x, centre.z), centre.y, 1e-3f);
  }
  // Underwater triangles take the low band (sand), hills the high one (grass), give or take
  // the per-triangle jitter.
  const Vertex& seaFloor = mesh.vertices[0];
  // Sand has a red of 220 and grass 80, so 180 tells them apart with room for the jitter.
  EXPECT_GT(seaFloor.color.r, 180);
}

}  // namespace
}  // namespace sky
