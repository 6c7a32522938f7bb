/*
 * Checks the mesh builders and MeshData::append by their geometry: triangle counts, bounds,
 * winding and normals. Most tests go through expectFrontsOutside, which needs a point that lies
 * behind every face of the shape. Append is tried with a mirroring and an uneven scale, the
 * transforms that upset winding and normals.
 */
#include "engine/render/mesh_data.h"

#include <gtest/gtest.h>

#include <functional>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace sky {
namespace {

const Color8 kGrey{128, 128, 128, 255};

// Every triangle's stored normal agrees with its winding and points out of the shape.
void expectFrontsOutside(const MeshData& mesh, glm::vec3 inside, const std::string& what) {
  // An ASSERT in a helper returns from the helper only, so the calling test carries on.
  ASSERT_FALSE(mesh.empty()) << what;
  for (size_t t = 0; t < mesh.triangleCount(); ++t) {
    const Vertex& a = mesh.vertices[mesh.indices[t * 3]];
    const Vertex& b = mesh.vertices[mesh.indices[t * 3 + 1]];
    const Vertex& c = mesh.vertices[mesh.indices[t * 3 + 2]];
    // Counter-clockwise corners make this point towards the viewer. A triangle without area gives
    // a zero vector, which fails the first check below.
    glm::vec3 wound = glm::cross(b.position - a.position, c.position - a.position);
    glm::vec3 centroid = (a.position + b.position + c.position) / 3.0f;
    EXPECT_GT(glm::dot(wound, centroid - inside), 0.0f) << what << " triangle " << t;
    // A limit of 0.99 allows about 8 degrees between the stored normal and the face, so normals
    // smoothed across faces would fail. Only the first corner is checked.
    EXPECT_GT(glm::dot(a.normal, glm::normalize(wound)), 0.99f) << what << " triangle " << t;
  }
}

struct PrimitiveCase {
  const char* name;
  std::function<MeshData()> make;
  glm::vec3 size;
  size_t triangles;
};

TEST(MeshData, PrimitivesHaveTheirSizeAndFaceOutwards) {
  // The counts follow from the segments. A cylinder of 8 has 16 side triangles and 8 in each cap,
  // 32 in all; with a top radius of 0 and 6 segments, 6 sides and 6 base triangles remain. The
  // ellipsoid has 8 at each pole and two middle rings of 16, making 48.
  const PrimitiveCase cases[] = {
      {"box",
       [] {
         return makeBox({2, 4, 6}, kGrey);
       },
       {2, 4, 6},
       12},
      {"cylinder", [] { return makeCylinder(1, 1, 3, 8, kGrey); }, {2, 3, 2}, 32},
      {"cone", [] { return makeCylinder(1, 0, 2, 6, kGrey); }, {2, 2, 2}, 12},
      {"ellipsoid",
       [] {
         return makeEllipsoid({1, 2, 3}, 8, 4, kGrey);
       },
       {2, 4, 6},
       48},
      {"wedge",
       [] {
         return makeWedge({1, 2, 3}, kGrey);
       },
       {1, 2, 3},
       8},
  };
  for (const PrimitiveCase& c : cases) {
    MeshData mesh = c.make();
    EXPECT_EQ(mesh.triangleCount(), c.triangles) << c.name;
    Bounds b = mesh.bounds();
    // Round shapes are polygons inside the true outline: a hexagon of radius 1 can measure 1.73
    // across instead of 2, about 13% short, hence the 15% tolerance.
    for (int axis = 0; axis < 3; ++axis)
      EXPECT_NEAR(b.size()[axis], c.size[axis], 0.15f * c.size[axis]) << c.name << " axis " << axis;
    // The wedge's inside point sits low and back, where its cross-section has its centroid.
    glm::vec3 inside =
        std::string(c.name) == "wedge" ? glm::vec3(0, -1.0f / 3, -0.5f) : glm::vec3(0);
    expectFrontsOutside(mesh, inside, c.name);
  }
}

TEST(MeshData, DiscFacesUp) {
  MeshData disc = makeDisc(1.0f, 10, {0, 0, 0, 255}, {0, 0, 0, 0});
  EXPECT_EQ(disc.triangleCount(), 10u);
  // With the inside point below the disc, facing outwards means facing up.
  expectFrontsOutside(disc, glm::vec3(0, -1, 0), "disc");
  EXPECT_EQ(disc.vertices[0].color.a, 255);  // centre opaque, rim clear
  EXPECT_EQ(disc.vertices[1].color.a, 0);
}

TEST(MeshData, MirroredAppendKeepsFrontsOutside) {
  MeshData mirrored;
  // The right-hand matrix applies first: the box moves to x = 3 and is then mirrored to x = -3.
  // Mirroring reverses the winding, so append has to swap it back.
  glm::mat4 flip = glm::scale(glm::mat4(1.0f), glm::vec3(-1, 1, 1)) *
                   glm::translate(glm::mat4(1.0f), glm::vec3(3, 0, 0));
  mirrored.append(makeBox({1, 1, 1}, kGrey), flip);
  EXPECT_NEAR(mirrored.bounds().center().x, -3.0f, 1e-5f);
  expectFrontsOutside(mirrored, glm::vec3(-3, 0, 0), "mirrored box");
}

TEST(MeshData, AppendScalesNormalsCorrectly) {
  // A squashed sphere: normals must follow the inverse transpose, not the scale itself.
  MeshData squashed;
  // A normal of (0.7, 0.7, 0) must become nearly vertical here, since the inverse transpose
  // multiplies it by (1/4, 4, 1). Using the scale itself would tip it nearly sideways.
  squashed.append(makeEllipsoid(glm::vec3(1), 8, 4, kGrey),
                  glm::scale(glm::mat4(1.0f), glm::vec3(4, 0.25f, 1)));
  expectFrontsOutside(squashed, glm::vec3(0), "squashed sphere");
}

}  // namespace
}  // namespace sky
