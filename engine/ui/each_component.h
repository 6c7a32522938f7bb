// Visits an object's live components of one type in place. GameObject::getComponents builds
// a list on the heap; the UI walks its whole tree several times a frame (layout, pointer
// hits, visuals, the draw list) and must not allocate doing it.
#pragma once

#include <cstddef>
#include <type_traits>
#include <typeinfo>

#include "engine/core/game_object.h"

namespace sky {

// The component as a T, or null. A final T is told by its exact type, which costs far
// less than dynamic_cast's walk of the component's bases when it is something else.
template <class T>
T* componentAs(Component* c) {
  if constexpr (std::is_final_v<T>)
    return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
  else
    return dynamic_cast<T*>(c);
}

// Calls `visit(T&)` for each component of type T on `object` that is not destroyed, in
// order. By index: a visit may attach components (those are visited too).
template <class T, class Visit>
void forEachComponent(const GameObject& object, Visit&& visit) {
  const auto& all = object.components();
  for (size_t i = 0; i < all.size(); ++i)
    if (auto* c = componentAs<T>(all[i].get()); c && !all[i]->isDestroyed()) visit(*c);
}

}  // namespace sky
