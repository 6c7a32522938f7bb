// Shared, immutable assets (sound clips, sprites, models) by name.
// Each engine module registers a loader for its asset type; loaded assets are cached.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>

namespace sky {

// True for a name that stays inside a content folder: letters, digits, '_', '-' and '/'
// between parts, never empty, absolute or climbing with "..". Loaders refuse others.
bool isSafeAssetName(const std::string& name);

class Assets {
 public:
  using Loader = std::function<std::shared_ptr<void>(const std::string& name, std::string& error)>;

  // The loader for T builds an asset from content (a recipe file) by name.
  template <class T>
  void addLoader(
      std::function<std::shared_ptr<T>(const std::string& name, std::string& error)> load) {
    loaders_[typeid(T)] = [load](const std::string& n, std::string& e) -> std::shared_ptr<void> {
      return load(n, e);
    };
  }
  template <class T>
  void add(const std::string& name, std::shared_ptr<T> asset) {
    put(typeid(T), name, std::move(asset));
  }
  // The cached asset, or the loader's result; nullptr with `error` set on failure.
  template <class T>
  std::shared_ptr<T> get(const std::string& name, std::string* error = nullptr) {
    std::string e;
    auto p = get(typeid(T), name, e);
    if (error) *error = e;
    return std::static_pointer_cast<T>(p);
  }
  std::shared_ptr<void> get(const std::type_info& type, const std::string& name,
                            std::string& error);
  // The name an asset was loaded or added under; empty when unknown.
  std::string nameOf(const void* asset) const;

  std::string contentDir = "content";

 private:
  void put(const std::type_info& type, const std::string& name, std::shared_ptr<void> asset);
  std::unordered_map<std::type_index, Loader> loaders_;
  std::unordered_map<std::type_index, std::map<std::string, std::shared_ptr<void>>> cache_;
  std::unordered_map<const void*, std::string> names_;
};

}  // namespace sky
