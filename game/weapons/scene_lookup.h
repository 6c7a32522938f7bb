// Finding a partner component on the object with a tag, the way the weapons do when they
// are created or first run. A missing object or component is a scene error: logged once
// per lookup, and the caller goes on without it.
#pragma once

#include <string>

#include "engine/core/engine.h"

namespace sky {

template <class T>
Ref<T> componentOnTagged(Component& self, const std::string& tag, const char* who) {
  GameObject* object = self.scene().findWithTag(tag);
  if (!object) {
    self.engine().log.error(std::string(who) + ": no object tagged \"" + tag + "\" in the scene");
    return {};
  }
  T* c = object->template getComponent<T>();
  if (!c) {
    self.engine().log.error(std::string(who) + ": the object tagged \"" + tag + "\" has no " +
                            T::kTypeName);
    return {};
  }
  return c->template selfRef<T>();
}

}  // namespace sky
