/*
 * Looks models up in a map that fills on first use: a miss loads the recipe through its baked
 * file, and a failed load stores the magenta box instead, so a bad name is logged once and not
 * retried. Entries are never erased and std::map does not move them, so returned references last
 * as long as the catalog.
 */
#include "engine/render/model_catalog.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/render/model_bake.h"

namespace sky {

ModelCatalog::ModelCatalog(std::string directory, Log& log)
    : directory_(std::move(directory)), log_(log) {}

const ModelData& ModelCatalog::get(const std::string& name) {
  auto it = models_.find(name);
  if (it != models_.end()) return it->second.data;
  Entry entry;
  // Names are plain file names; a path in a name would read outside the models folder.
  bool plain = !name.empty() && name.find('/') == std::string::npos &&
               name.find('\\') == std::string::npos && name != "." && name != "..";
  if (!plain) {
    log_.error("render: model name \"" + name + "\" is not a plain recipe name");
  } else {
    entry.valid = loadModelRecipeBaked(directory_ + "/" + name + ".json", entry.data, log_);
  }
  if (!entry.valid) {
    log_.warning("render: model \"" + name + "\" shows as a magenta box");
    entry.data = fallbackModel(name);
  }
  return models_.emplace(name, std::move(entry)).first->second.data;
}

bool ModelCatalog::valid(const std::string& name) {
  get(name);
  // get() has to run first: operator[] on a missing name would insert an empty entry.
  return models_[name].valid;
}

std::vector<std::string> ModelCatalog::names() const {
  std::vector<std::string> result;
  std::error_code error;
  for (const auto& file : std::filesystem::directory_iterator(directory_, error))
    if (file.path().extension() == ".json") result.push_back(file.path().stem().string());
  std::sort(result.begin(), result.end());
  return result;
}

}  // namespace sky
