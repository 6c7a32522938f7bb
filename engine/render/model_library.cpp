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

}  // namespace sky
