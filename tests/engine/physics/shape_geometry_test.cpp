// Shapes made from their descriptions: a triangle mesh's bounds are given to Bullet rather
// than found by it, and must be what it would have found.
#include "engine/physics/shape_geometry.h"

#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/physics/body_record.h"

namespace sky::test {
namespace {

TEST(MeshShape, BoundsAreThoseOfTheVerticesItsTrianglesUse) {
  auto mesh = std::make_shared<TriangleMeshData>();
  // Two triangles, and a vertex far away that no triangle uses.
  mesh->vertices = {Vec3(-3, 0.25f, -1), Vec3(4, -2, -1), Vec3(0.5f, 1, 6), Vec3(100, 100, 100),
                    Vec3(-1, 7, 2)};
  mesh->indices = {0, 1, 2, 2, 1, 4};
  ShapeRecord rec;
  rec.desc = ShapeDesc::triangleMesh(mesh);
  std::string error;
  ASSERT_TRUE(buildShape(rec, error)) << error;
  btVector3 lo, hi;
  rec.shape->getAabb(btTransform::getIdentity(), lo, hi);

  // The same triangles as Bullet measures them itself.
  btTriangleIndexVertexArray iface(2, reinterpret_cast<int*>(mesh->indices.data()),
                                   3 * sizeof(uint32_t), static_cast<int>(mesh->vertices.size()),
                                   reinterpret_cast<btScalar*>(mesh->vertices.data()),
                                   sizeof(Vec3));
  btBvhTriangleMeshShape own(&iface, true);
  btVector3 ownLo, ownHi;
  own.getAabb(btTransform::getIdentity(), ownLo, ownHi);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(lo[i], ownLo[i]) << i;
    EXPECT_EQ(hi[i], ownHi[i]) << i;
  }
  EXPECT_EQ(hi.y(), 7.0f);  // the far vertex is not in it
}

}  // namespace
}  // namespace sky::test
