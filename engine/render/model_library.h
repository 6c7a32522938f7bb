// GPU meshes for the models of a ModelCatalog, uploaded on first use and kept until the
// library is destroyed (before the window). MeshRenderer and the benchmarks draw through it.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/log.h"
#include "engine/render/mesh.h"
#include "engine/render/model_catalog.h"

namespace sky {

class ModelLibrary {
 public:
  ModelLibrary(ModelCatalog& catalog, Log& log) : catalog_(catalog), log_(log) {}

  // The GPU mesh of one part of a model. An unknown part is logged once and gives null
  // (nothing drawn); an unknown model gives the fallback box's "body".
  const Mesh* mesh(const std::string& model, const std::string& part);
  ModelCatalog& catalog() { return catalog_; }

 private:
  ModelCatalog& catalog_;
  Log& log_;
  std::map<std::pair<std::string, std::string>, std::unique_ptr<Mesh>> meshes_;
};

}  // namespace sky
