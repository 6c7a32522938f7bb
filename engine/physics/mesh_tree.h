// A triangle mesh's collision tree (Bullet's quantized bounding volume tree), made once and
// kept in a baked file beside what the mesh comes from: building it is most of a level's
// load. A tree belongs to exactly the vertices and indices it was made for, unscaled; its
// baked file's input hash is theirs (and the tree format's), so a changed mesh rebuilds it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/baked_file.h"
#include "engine/core/log.h"
#include "engine/physics/physics_types.h"

class btOptimizedBvh;
class btQuantizedBvh;

namespace sky {

class MeshTree {
 public:
  ~MeshTree();
  MeshTree(const MeshTree&) = delete;
  MeshTree& operator=(const MeshTree&) = delete;

  // Read-only for Bullet's queries; any number of shapes of the same mesh may share it.
  btOptimizedBvh* bvh() const;
  size_t triangles() const { return triangles_; }

  // Built from the mesh; nullptr when it has no usable triangles (the shape says why).
  static std::shared_ptr<const MeshTree> build(const TriangleMeshData& mesh);
  // Bullet's bytes of a tree for `mesh`, checked against it; nullptr and `detail` when they
  // do not fit it.
  static std::shared_ptr<const MeshTree> fromBytes(const char* data, size_t size,
                                                   const TriangleMeshData& mesh,
                                                   std::string& detail);

 private:
  MeshTree() = default;
  unsigned char* buffer_ = nullptr;  // 16-byte aligned, as Bullet's tree needs; holds it
  size_t triangles_ = 0;
  btQuantizedBvh* bvh_ = nullptr;  // lives in the buffer
};

// Bullet's bytes of a tree built for `mesh`, as they are baked; empty for a mesh without
// usable triangles.
std::string meshTreeBytes(const TriangleMeshData& mesh);
// What a tree is made from: the mesh's bytes and the tree format of this build of Bullet.
uint64_t meshTreeInputHash(const TriangleMeshData& mesh);
std::shared_ptr<const MeshTree> loadBakedMeshTree(const std::string& path,
                                                  const TriangleMeshData& mesh, BakeStatus& status,
                                                  std::string& detail);
std::string saveBakedMeshTree(const std::string& path, const TriangleMeshData& mesh,
                              const std::string& bytes);
// The baked tree at `path` when it is the mesh's, else one built anew and baked there (a
// log line says which and why); nullptr for a mesh without usable triangles.
std::shared_ptr<const MeshTree> bakedMeshTree(const std::string& path, const TriangleMeshData& mesh,
                                              Log& log);

}  // namespace sky
