// A mesh on the GPU: one vertex array (position, colour) and its indices, uploaded once from
// MeshData. Normals stay on the CPU side: the lit shader shades each face flat from the
// screen-space slope of its positions. The renderer draws meshes instanced; see renderer.h.
#pragma once

#include <memory>

#include "engine/core/log.h"
#include "engine/render/mesh_data.h"

namespace sky {

class Mesh {
 public:
  // Logs and returns null for empty mesh data.
  static std::unique_ptr<Mesh> upload(const MeshData& data, Log& log);
  ~Mesh();
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;

  unsigned vertexArray() const { return vertexArray_; }
  int indexCount() const { return indexCount_; }
  int triangleCount() const { return indexCount_ / 3; }
  int vertexCount() const { return vertexCount_; }  // after sharing equal corners
  const Bounds& bounds() const { return bounds_; }
  // Some vertex colour has alpha below 255 (soft-edged scorch marks, wings): drawn blended.
  bool translucent() const { return translucent_; }

 private:
  Mesh() = default;
  unsigned vertexArray_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0;
  int indexCount_ = 0;
  int vertexCount_ = 0;
  Bounds bounds_;
  bool translucent_ = false;
};

// Vertex attribute locations shared by meshes and the lit shader; 3..6 hold the instance's
// model matrix columns, 7 its colour.
enum MeshAttribute : unsigned {
  kAttribPosition = 0,
  kAttribColor = 2,
  kAttribInstanceModel = 3,
  kAttribInstanceColor = 7,
};

}  // namespace sky
