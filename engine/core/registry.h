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
    factories_[T::kTypeName] = []() -> std::unique_ptr<Component> {
      auto c = std::make_unique<T>();
      c->steps_ = Component::stepsOf<T>();
      return c;
    };
  }
  // nullptr for a name no module registered.
  std::unique_ptr<Component> create(std::string_view typeName) const {
    auto it = factories_.find(std::string(typeName));
    return it == factories_.end() ? nullptr : it->second();
  }
  bool has(std::string_view typeName) const { return factories_.count(std::string(typeName)) > 0; }

  // Class-wide fields ("Door::openCount") for the headless runner and tests.
  template <class T>
  void addStatic(const std::string& qualifiedName, T& field) {
    using C = FieldCodec<std::remove_cv_t<T>>;
    statics_[qualifiedName] = FieldRef{
        &field, [](const void* p, RefContext* c) { return C::read(*static_cast<const T*>(p), c); },
        [](void* p, const Json& j, RefContext* c) { return C::write(*static_cast<T*>(p), j, c); },
        C::kName};
  }
  const FieldRef* findStatic(const std::string& qualifiedName) const {
    auto it = statics_.find(qualifiedName);
    return it == statics_.end() ? nullptr : &it->second;
  }

 private:
  std::map<std::string, Factory> factories_;
  std::map<std::string, FieldRef> statics_;
};

}  // namespace sky
