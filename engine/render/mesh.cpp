#include "engine/render/mesh.h"

#include <cstddef>

#include "engine/render/gl.h"

namespace sky {

std::unique_ptr<Mesh> Mesh::upload(const MeshData& data, Log& log) {
  if (data.empty() || data.vertices.empty()) {
    log.error("render: cannot upload an empty mesh");
    return nullptr;
  }
  std::unique_ptr<Mesh> mesh(new Mesh());
  mesh->indexCount_ = static_cast<int>(data.indices.size());
  mesh->bounds_ = data.bounds();
  for (const Vertex& v : data.vertices) mesh->translucent_ = mesh->translucent_ || v.color.a < 255;
  glGenVertexArrays(1, &mesh->vertexArray_);
  glBindVertexArray(mesh->vertexArray_);
  glGenBuffers(1, &mesh->vertexBuffer_);
  glBindBuffer(GL_ARRAY_BUFFER, mesh->vertexBuffer_);
  glBufferData(GL_ARRAY_BUFFER, data.vertices.size() * sizeof(Vertex), data.vertices.data(),
               GL_STATIC_DRAW);
  glGenBuffers(1, &mesh->indexBuffer_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh->indexBuffer_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, data.indices.size() * sizeof(std::uint32_t),
               data.indices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(kAttribPosition);
  glVertexAttribPointer(kAttribPosition, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(kAttribNormal);
  glVertexAttribPointer(kAttribNormal, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(kAttribColor);
  glVertexAttribPointer(kAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, color)));
  // The instance attributes are pointed at the renderer's instance buffer per batch.
  for (unsigned i = 0; i < 5; ++i) {
    glEnableVertexAttribArray(kAttribInstanceModel + i);
    glVertexAttribDivisor(kAttribInstanceModel + i, 1);
  }
  glBindVertexArray(0);
  return mesh;
}

Mesh::~Mesh() {
  if (indexBuffer_) glDeleteBuffers(1, &indexBuffer_);
  if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
  if (vertexArray_) glDeleteVertexArrays(1, &vertexArray_);
}

}  // namespace sky
