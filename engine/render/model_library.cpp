/*
 * Joins catalog models to GPU meshes through two caches, one keyed by model and part, one by
 * model. pieces() takes its meshes from mesh(), and its raw pointers stay valid because neither
 * cache erases entries.
 */
#include "engine/render/model_library.h"

namespace sky {

const Mesh* ModelLibrary::mesh(const std::string& model, const std::string& part) {
  auto key = std::make_pair(model, part);
  auto it = meshes_.find(key);
  if (it != meshes_.end()) return it->second.get();
  const ModelData& data = catalog_.get(model);
  const ModelPart* found = data.part(part);
  std::unique_ptr<Mesh> uploaded;
  if (!found)
    log_.error("render: model \"" + model + "\" has no part \"" + part + "\"");
  else
    uploaded = Mesh::upload(found->mesh, log_);
  return meshes_.emplace(key, std::move(uploaded)).first->second.get();
}

const ModelPieces& ModelLibrary::pieces(const std::string& model) {
  auto it = pieces_.find(model);
  if (it != pieces_.end()) return *it->second;
  const ModelData& data = catalog_.get(model);
  auto made = std::make_unique<ModelPieces>();
  made->model = model;
  // A part whose parent is unknown hangs from the root; one in a cycle is not drawn.
  auto parentOf = [&](const ModelPart& p) {
    return p.parent.empty() ? nullptr : data.part(p.parent);
  };
  for (const ModelPart& p : data.parts) {
    const ModelPart* up = parentOf(p);
    size_t steps = 0;
    // Without a cycle, one of n parts has at most n - 1 ancestors, so more than n steps proves a
    // cycle. Two parts naming each other reach 3 steps and are both left out.
    for (const ModelPart* q = up; q && steps <= data.parts.size(); q = parentOf(*q)) ++steps;
    if (steps > data.parts.size()) continue;
    made->parts.push_back(
        {mesh(model, p.name), p.pivot, p.pivot - (up ? up->pivot : glm::vec3(0.0f)), -1, p.name});
  }
  // A second pass, because a child may come before its parent and skipped parts shift the indices.
  for (ModelPieces::Piece& piece : made->parts) {
    const ModelPart* up = parentOf(*data.part(piece.name));
    for (size_t i = 0; up && i < made->parts.size(); ++i)
      if (made->parts[i].name == up->name) piece.parent = static_cast<int>(i);
  }
  return *pieces_.emplace(model, std::move(made)).first->second;
}

}  // namespace sky
