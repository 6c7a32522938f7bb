// Collision trees made ahead: a shape on a baked tree finds what one on its own tree
// finds; a tree is baked once, read while it is the mesh's, and built anew (with a log
// line) when its file is missing, damaged or made for another mesh.
#include "engine/physics/mesh_tree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "engine/physics/physics_world.h"
#include "tests/engine/physics/scene_helpers.h"
#include "tests/engine/physics/world_helpers.h"

namespace sky::test {
namespace {

// A wavy 40 x 40 m ground of 2 x 20 x 20 triangles, centred on the origin.
std::shared_ptr<TriangleMeshData> wavyGround(int cells = 20) {
  auto m = std::make_shared<TriangleMeshData>();
  const float step = 40.0f / float(cells);
  for (int r = 0; r <= cells; ++r)
    for (int c = 0; c <= cells; ++c) {
      const float x = -20 + c * step, z = -20 + r * step;
      m->vertices.push_back(Vec3(x, std::sin(0.3f * x) + 0.5f * std::cos(0.2f * z), z));
    }
  for (int r = 0; r < cells; ++r)
    for (int c = 0; c < cells; ++c) {
      const uint32_t a = uint32_t(r * (cells + 1) + c), b = a + 1, d = a + uint32_t(cells) + 1;
      m->indices.insert(m->indices.end(), {a, d, b, b, d, d + 1});
    }
  return m;
}

std::string bytesOf(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct TreeFiles : public ::testing::Test {
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("sky_mesh_tree_" + std::to_string(::getpid()));
  std::string path = (dir / "ground.tree").string();
  Log log;
  void SetUp() override { std::filesystem::create_directories(dir); }
  void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(TreeFiles, AShapeOnABakedTreeFindsWhatItsOwnTreeFinds) {
  auto baked = wavyGround();
  ASSERT_TRUE(bakedMeshTree(path, *baked, log));   // built and kept
  baked->tree = bakedMeshTree(path, *baked, log);  // read back
  ASSERT_TRUE(baked->tree);
  auto own = std::make_shared<TriangleMeshData>(*baked);
  own->tree.reset();
  PhysicsWorld a, b;
  a.addBody(staticBody(Vec3(0.0f), ShapeDesc::triangleMesh(baked)));
  b.addBody(staticBody(Vec3(0.0f), ShapeDesc::triangleMesh(own)));
  for (int i = 0; i < 50; ++i) {
    const Vec3 from(-25.0f + float(i), 10.0f, -19.0f + 0.77f * float(i));
    const Vec3 dir = glm::normalize(Vec3(0.3f, -1.0f, 0.1f * float(i % 7) - 0.3f));
    BodyHit ha, hb;
    const bool fa = a.raycast(from, dir, 40, ha), fb = b.raycast(from, dir, 40, hb);
    ASSERT_EQ(fa, fb) << i;
    if (fa) {
      EXPECT_EQ(ha.distance, hb.distance) << i;
    }
  }
}

TEST_F(TreeFiles, BakedOnceThenReadAndTheSameMeshBakesTheSameBytes) {
  auto mesh = wavyGround();
  ASSERT_TRUE(bakedMeshTree(path, *mesh, log));
  EXPECT_TRUE(log.contains("baked a collision tree into " + path));
  const std::string first = bytesOf(path);
  const size_t lines = log.messages().size();
  BakeStatus status;
  std::string detail;
  EXPECT_TRUE(loadBakedMeshTree(path, *mesh, status, detail)) << detail;
  EXPECT_EQ(status, BakeStatus::Read);
  ASSERT_TRUE(bakedMeshTree(path, *mesh, log));
  EXPECT_EQ(log.messages().size(), lines);  // read quietly
  std::filesystem::remove(path);
  ASSERT_TRUE(bakedMeshTree(path, *mesh, log));
  EXPECT_EQ(bytesOf(path), first);
}

TEST_F(TreeFiles, ADamagedOrStaleFileIsBuiltAnewWithALogLine) {
  auto mesh = wavyGround();
  ASSERT_TRUE(bakedMeshTree(path, *mesh, log));
  {  // one byte of the nodes changed
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(kBakedHeaderSize + 300);
    f.put('\x5a');
  }
  EXPECT_TRUE(bakedMeshTree(path, *mesh, log));
  EXPECT_TRUE(log.contains("is damaged (its contents do not match their checksum)"));
  BakeStatus status;
  std::string detail;
  EXPECT_TRUE(loadBakedMeshTree(path, *mesh, status, detail));  // written again
  auto other = wavyGround();
  other->vertices[7].y += 0.5f;
  EXPECT_FALSE(loadBakedMeshTree(path, *other, status, detail));
  EXPECT_EQ(status, BakeStatus::Stale);
  EXPECT_TRUE(bakedMeshTree(path, *other, log));
  EXPECT_TRUE(log.contains("was made for another mesh"));
}

// The bytes of a tree for a larger mesh name triangles a smaller one lacks: refused.
TEST(MeshTree, TreeBytesThatNameMissingTrianglesAreRefused) {
  auto large = wavyGround(20), small = wavyGround(4);
  const std::string bytes = meshTreeBytes(*large);
  ASSERT_FALSE(bytes.empty());
  std::string detail;
  EXPECT_FALSE(MeshTree::fromBytes(bytes.data(), bytes.size(), *small, detail));
  EXPECT_NE(detail.find("names what the mesh does not have"), std::string::npos) << detail;
  EXPECT_FALSE(MeshTree::fromBytes(bytes.data(), 40, *large, detail));
}

// A scaled mesh collider's triangles are not those its tree was made for.
TEST(MeshTree, AScaledMeshColliderStandsOnItsScaledTriangles) {
  PhysicsScene s;
  auto mesh = wavyGround();
  mesh->tree = MeshTree::build(*mesh);
  GameObject* g = s.object("ground", Vec3(0.0f));
  g->transform().setLocalScale(Vec3(2, 3, 2));
  g->addComponent<MeshCollider>()->setMesh(mesh);
  s.frames(1);
  // Past the unscaled ground's edge (x = 20), above one of its scaled vertices.
  RaycastHit hit;
  ASSERT_TRUE(s.physics().raycast(Vec3(32, 20, 8), Vec3(0, -1, 0), hit, 40));
  EXPECT_NEAR(hit.point.y, 3 * (std::sin(0.3f * 16) + 0.5f * std::cos(0.2f * 4)), 1e-3f);
}

}  // namespace
}  // namespace sky::test
