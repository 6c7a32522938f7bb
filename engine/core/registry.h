// Component types by name, for scene files, template copies and the headless runner.
// Each module registers its components explicitly (registerAudioComponents(registry) ...),
// so nothing depends on static initialisation order.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/component.h"

namespace sky {

class ComponentRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Component>()>;
  template <class T>
  void add() {
    factories_[T::kTypeName] = [] { return std::make_unique<T>(); };
  }
  // nullptr for a name no module registered.
  std::unique_ptr<Component> create(std::string_view typeName) const {
    auto it = factories_.find(std::string(typeName));
    return it == factories_.end() ? nullptr : it->second();
  }
  bool has(std::string_view typeName) const { return factories_.count(std::string(typeName)) > 0; }

 private:
  std::map<std::string, Factory> factories_;
};

}  // namespace sky
