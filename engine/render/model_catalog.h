// The model recipes of a content folder (content/models), parsed on first use and kept;
// what a recipe generates is baked beside it (model_bake.h) and read back while it matches.
// CPU only: physics colliders and the navigation mesh read the same shapes the renderer
// draws (ModelLibrary adds the GPU meshes on top).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/model_recipe.h"

namespace sky {

class ModelCatalog {
 public:
  // `directory` holds <name>.json recipes.
  ModelCatalog(std::string directory, Log& log);

  // The model called `name` (its file name without ".json"). A missing or broken recipe is
  // logged once and gives the magenta fallback box, so the object still shows.
  const ModelData& get(const std::string& name);
  // True when the recipe exists and parsed (after get() has been tried).
  bool valid(const std::string& name);
  // Recipe names found in the directory, sorted.
  std::vector<std::string> names() const;
  const std::string& directory() const { return directory_; }

 private:
  struct Entry {
    ModelData data;
    bool valid = false;
  };
  std::string directory_;
  Log& log_;
  std::map<std::string, Entry> models_;
};

}  // namespace sky
