#include "engine/physics/mesh_tree.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "engine/physics/shape_geometry.h"

namespace sky {

namespace {

constexpr char kMagic[8] = {'S', 'K', 'Y', 'T', 'R', 'E', 'E', '1'};
constexpr std::align_val_t kAlign{16};
// A tree has about two nodes of 16 bytes per triangle; the largest mesh allowed is far
// below this.
constexpr size_t kMaxTreeFileBytes = size_t(1) << 30;

}  // namespace

// Bullet reads a tree in place as the base class object it is and hands it out as the
// derived type, which adds nothing to it; so does this (a static cast would claim an
// object of the derived type).
btOptimizedBvh* MeshTree::bvh() const { return reinterpret_cast<btOptimizedBvh*>(bvh_); }

MeshTree::~MeshTree() {
  // The tree's arrays point into the buffer and own nothing; the tree itself lives there.
  if (bvh_) bvh_->~btQuantizedBvh();
  if (buffer_) ::operator delete[](buffer_, kAlign);
}

std::shared_ptr<const MeshTree> MeshTree::fromBytes(const char* data, size_t size,
                                                    const TriangleMeshData& mesh,
                                                    std::string& detail) {
  const size_t triangles = mesh.indices.size() / 3;
  if (size < sizeof(btQuantizedBvh) || size > std::numeric_limits<unsigned>::max()) {
    detail = "the tree is " + std::to_string(size) + " bytes";
    return nullptr;
  }
  std::shared_ptr<MeshTree> t(new MeshTree);
  t->buffer_ = static_cast<unsigned char*>(::operator new[](size, kAlign));
  std::memcpy(t->buffer_, data, size);
  t->triangles_ = triangles;
  t->bvh_ = btQuantizedBvh::deSerializeInPlace(t->buffer_, unsigned(size), false);
  if (!t->bvh_ || !t->bvh_->isQuantized()) {
    detail = "the tree does not fit its size";
    return nullptr;
  }
  // Queries walk the nodes front to back, as the tree is built to be walked; the mode the
  // bytes name is not trusted (another walks subtree records that are not checked).
  t->bvh_->setTraversalMode(btQuantizedBvh::TRAVERSAL_STACKLESS);
  // Every leaf names a triangle of this mesh: a query walks to what the leaves say.
  const QuantizedNodeArray& nodes = t->bvh_->getQuantizedNodeArray();
  for (int i = 0; i < nodes.size(); ++i) {
    const btQuantizedBvhNode& n = nodes[i];
    if (n.isLeafNode() ? n.getPartId() != 0 || size_t(n.getTriangleIndex()) >= triangles
                       : n.getEscapeIndex() <= 0 || i + n.getEscapeIndex() > nodes.size()) {
      detail = "node " + std::to_string(i) + " names what the mesh does not have";
      return nullptr;
    }
  }
  return t;
}

std::string meshTreeBytes(const TriangleMeshData& mesh) {
  btVector3 lo, hi;
  std::string unused;
  if (!checkMesh(mesh, lo, hi, unused)) return {};
  // As btBvhTriangleMeshShape builds its own, on the mesh's bounds.
  btOptimizedBvh bvh;
  bvh.build(meshInterfaceOf(mesh).get(), true, lo, hi);
  const unsigned size = bvh.calculateSerializeBufferSize();
  // Bullet writes the tree's header as it is in memory, with its pointers (the virtual
  // table's, and its arrays' into the buffer), which loading sets anew, and leaves the
  // padding of its subtree records as it finds it. Both are zeroed, so that the same mesh
  // always bakes the same bytes: a second copy written elsewhere differs from the first
  // exactly at the pointers.
  auto aligned = [](std::vector<unsigned char>& v) {
    return v.data() + (16 - reinterpret_cast<uintptr_t>(v.data()) % 16) % 16;
  };
  std::vector<unsigned char> first(size + 16), second(size + 16);
  unsigned char* out = aligned(first);
  unsigned char* other = aligned(second);
  if (!bvh.serializeInPlace(out, size, false) || !bvh.serializeInPlace(other, size, false))
    return {};
  std::fill_n(out, sizeof(void*), 0);
  for (size_t i = 0; i < sizeof(btQuantizedBvh); ++i)
    if (out[i] != other[i]) out[i] = 0;
  // The subtree records come last.
  const int count = bvh.getSubtreeInfoArray().size();
  if (size < sizeof(btQuantizedBvh) + size_t(count) * sizeof(btBvhSubtreeInfo)) return {};
  auto* subtrees =
      reinterpret_cast<btBvhSubtreeInfo*>(out + size - size_t(count) * sizeof(btBvhSubtreeInfo));
  for (int k = 0; k < count; ++k)
    std::memset(subtrees[k].m_padding, 0, sizeof subtrees[k].m_padding);
  return std::string(reinterpret_cast<const char*>(out), size);
}

std::shared_ptr<const MeshTree> MeshTree::build(const TriangleMeshData& mesh) {
  const std::string bytes = meshTreeBytes(mesh);
  std::string unused;
  return bytes.empty() ? nullptr : fromBytes(bytes.data(), bytes.size(), mesh, unused);
}

uint64_t meshTreeInputHash(const TriangleMeshData& mesh) {
  // Bullet writes its tree as it lays it out in memory: the build's layout is an input.
  const uint64_t format[4] = {BT_BULLET_VERSION, sizeof(btScalar), sizeof(void*),
                              sizeof(btQuantizedBvh)};
  uint64_t h = fnv1a(kFnvOffset, kMagic, sizeof kMagic);
  h = fnv1a(h, format, sizeof format);
  const uint64_t counts[2] = {mesh.vertices.size(), mesh.indices.size()};
  h = fnv1a(h, counts, sizeof counts);
  const uint64_t sums[2] = {bakedChecksum(reinterpret_cast<const char*>(mesh.vertices.data()),
                                          mesh.vertices.size() * sizeof(Vec3)),
                            bakedChecksum(reinterpret_cast<const char*>(mesh.indices.data()),
                                          mesh.indices.size() * sizeof(uint32_t))};
  return fnv1a(h, sums, sizeof sums);
}

std::shared_ptr<const MeshTree> loadBakedMeshTree(const std::string& path,
                                                  const TriangleMeshData& mesh, BakeStatus& status,
                                                  std::string& detail) {
  BakedFile file;
  status = readBakedFile(path, kMagic, meshTreeInputHash(mesh), kMaxTreeFileBytes, file, detail);
  if (status != BakeStatus::Read) return nullptr;
  const char* payload = file.data() + kBakedHeaderSize;
  auto tree = MeshTree::fromBytes(payload, file.size() - kBakedHeaderSize, mesh, detail);
  if (!tree) status = BakeStatus::Damaged;
  return tree;
}

std::string saveBakedMeshTree(const std::string& path, const TriangleMeshData& mesh,
                              const std::string& bytes) {
  return writeBakedFile(path, kMagic, meshTreeInputHash(mesh), bytes);
}

std::shared_ptr<const MeshTree> bakedMeshTree(const std::string& path, const TriangleMeshData& mesh,
                                              Log& log) {
  BakeStatus status;
  std::string detail;
  if (auto tree = loadBakedMeshTree(path, mesh, status, detail)) return tree;
  if (status == BakeStatus::Damaged)
    log.error("physics: " + path + " is damaged (" + detail + "); building the tree anew");
  else if (status == BakeStatus::Stale)
    log.info("physics: " + path + " was made for another mesh; building the tree anew");
  const std::string bytes = meshTreeBytes(mesh);
  if (bytes.empty()) return nullptr;
  auto tree = MeshTree::fromBytes(bytes.data(), bytes.size(), mesh, detail);
  if (!tree) return nullptr;
  if (std::string e = saveBakedMeshTree(path, mesh, bytes); !e.empty())
    log.warning("physics: the collision tree is not kept: " + e);
  else
    log.info("physics: baked a collision tree into " + path);
  return tree;
}

}  // namespace sky
