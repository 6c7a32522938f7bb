// GPU meshes for the models of a ModelCatalog, uploaded on first use and kept until the
// library is destroyed (before the window). MeshRenderer and the benchmarks draw through it.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/mesh.h"
#include "engine/render/model_catalog.h"

namespace sky {

// A model's parts as drawn: each part's GPU mesh, its pivot, where it hangs from its parent
// and which part that is (an index into the same list, -1 for the model's root), in recipe
// order. Parts whose parents never lead to the root (a cycle) are left out.
struct ModelPieces {
  struct Piece {
    const Mesh* mesh;      // null: nothing to draw (logged once)
    glm::vec3 pivot;       // model space
    glm::vec3 fromParent;  // the pivot less the parent's
    int parent;
    std::string name;
  };
  std::string model;  // the name it was made for
  std::vector<Piece> parts;
};

class ModelLibrary {
 public:
  ModelLibrary(ModelCatalog& catalog, Log& log) : catalog_(catalog), log_(log) {}

  // The GPU mesh of one part of a model. An unknown part is logged once and gives null
  // (nothing drawn); an unknown model gives the fallback box's "body".
  const Mesh* mesh(const std::string& model, const std::string& part);
  // Every part of a model, made once per model and shared by all its renderers.
  const ModelPieces& pieces(const std::string& model);
  ModelCatalog& catalog() { return catalog_; }

 private:
  ModelCatalog& catalog_;
  Log& log_;
  std::map<std::pair<std::string, std::string>, std::unique_ptr<Mesh>> meshes_;
  std::map<std::string, std::unique_ptr<ModelPieces>> pieces_;
};

}  // namespace sky
