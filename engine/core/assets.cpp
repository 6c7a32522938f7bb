/*
 * Finds assets by type and name, running the type's loader on a miss and caching what it returns.
 * Failures are not cached, so the next request calls the loader again.
 */
#include "engine/core/assets.h"

#include <cctype>

namespace sky {

bool isSafeAssetName(const std::string& name) {
  if (name.empty() || name.front() == '/' || name.find("..") != std::string::npos) return false;
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '/'))
      return false;
  return true;
}

std::shared_ptr<void> Assets::get(const std::type_info& type, const std::string& name,
                                  std::string& error) {
  auto& byName = cache_[type];
  if (auto it = byName.find(name); it != byName.end()) return it->second;
  auto loader = loaders_.find(type);
  if (loader == loaders_.end()) {
    error = "no loader for assets of this kind (\"" + name + "\")";
    return nullptr;
  }
  auto asset = loader->second(name, error);
  if (!asset) {
    if (error.empty()) error = "unknown asset \"" + name + "\"";
    return nullptr;
  }
  put(type, name, asset);
  return asset;
}

void Assets::put(const std::type_info& type, const std::string& name, std::shared_ptr<void> asset) {
  // This has to come before the move below, which empties the pointer. An asset put under a second
  // name reports the newer one.
  names_[asset.get()] = name;
  cache_[type][name] = std::move(asset);
}

std::string Assets::nameOf(const void* asset) const {
  auto it = names_.find(asset);
  return it == names_.end() ? std::string() : it->second;
}

}  // namespace sky
