// Visits an object's live components of one type in place. GameObject::getComponents builds
// a list on the heap; the UI walks its whole tree several times a frame (layout, pointer
// hits, visuals, the draw list) and must not allocate doing it.
#pragma once

#include <cstddef>

#include "engine/core/game_object.h"

namespace sky {

// Calls `visit(T&)` for each component of type T on `object` that is not destroyed, in
// order. By index: a visit may attach components (those are visited too).
template <class T, class Visit>
void forEachComponent(const GameObject& object, Visit&& visit) {
  const auto& all = object.components();
  for (size_t i = 0; i < all.size(); ++i)
    if (auto* c = dynamic_cast<T*>(all[i].get()); c && !all[i]->isDestroyed()) visit(*c);
}

}  // namespace sky
