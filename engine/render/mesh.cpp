#include "engine/render/mesh.h"

#include <cstddef>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "engine/render/gl.h"

namespace sky {

namespace {

// What the GPU keeps of a vertex. Faces are shaded flat from screen-space derivatives of the
// position (see the lit shader), so corners that only differ in their face normal can be
// shared: a low-poly sphere needs a fifth of the vertices, and llvmpipe shades each shared
// vertex once.
struct GpuVertex {
  glm::vec3 position;
  Color8 color;
  bool operator==(const GpuVertex& o) const { return position == o.position && color == o.color; }
};

struct GpuVertexHash {
  size_t operator()(const GpuVertex& v) const {
    std::uint32_t words[4];
    std::memcpy(words, &v.position, 12);
    std::memcpy(&words[3], &v.color, 4);
    size_t h = 1469598103934665603ull;
    for (std::uint32_t w : words) h = (h ^ w) * 1099511628211ull;
    return h;
  }
};

}  // namespace

std::unique_ptr<Mesh> Mesh::upload(const MeshData& data, Log& log) {
  if (data.empty() || data.vertices.empty()) {
    log.error("render: cannot upload an empty mesh");
    return nullptr;
  }
  std::vector<GpuVertex> vertices;
  std::vector<std::uint32_t> indices;
  indices.reserve(data.indices.size());
  std::unordered_map<GpuVertex, std::uint32_t, GpuVertexHash> shared;
  std::vector<std::uint32_t> remap(data.vertices.size());
  for (size_t i = 0; i < data.vertices.size(); ++i) {
    GpuVertex v{data.vertices[i].position, data.vertices[i].color};
    auto [it, added] = shared.emplace(v, static_cast<std::uint32_t>(vertices.size()));
    if (added) vertices.push_back(v);
    remap[i] = it->second;
  }
  for (std::uint32_t index : data.indices) indices.push_back(remap[index]);

  std::unique_ptr<Mesh> mesh(new Mesh());
  mesh->indexCount_ = static_cast<int>(indices.size());
  mesh->vertexCount_ = static_cast<int>(vertices.size());
  mesh->bounds_ = data.bounds();
  for (const Vertex& v : data.vertices) mesh->translucent_ = mesh->translucent_ || v.color.a < 255;
  glGenVertexArrays(1, &mesh->vertexArray_);
  glBindVertexArray(mesh->vertexArray_);
  glGenBuffers(1, &mesh->vertexBuffer_);
  glBindBuffer(GL_ARRAY_BUFFER, mesh->vertexBuffer_);
  glBufferData(GL_ARRAY_BUFFER, vertices.size() * sizeof(GpuVertex), vertices.data(),
               GL_STATIC_DRAW);
  glGenBuffers(1, &mesh->indexBuffer_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh->indexBuffer_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof(std::uint32_t), indices.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(kAttribPosition);
  glVertexAttribPointer(kAttribPosition, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                        reinterpret_cast<void*>(offsetof(GpuVertex, position)));
  glEnableVertexAttribArray(kAttribColor);
  glVertexAttribPointer(kAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GpuVertex),
                        reinterpret_cast<void*>(offsetof(GpuVertex, color)));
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
