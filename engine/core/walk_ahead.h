// Walks over thousands of components, each on an object of its own, overflow the core's
// cache: every step would wait for memory. forEachAhead asks for the component a few
// steps ahead, and a little later for its object's transform, so they are near by the
// time the walk reaches them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/core/game_object.h"

namespace sky {

// Calls visit(items[i]) in order, by index, for the items there were at the call: a visit
// may append to `items` (those wait for the next walk) or shorten it (the walk stops at its
// end). Null items are passed on.
template <class C, class Visit>
void forEachAhead(const std::vector<C*>& items, Visit&& visit) {
  constexpr size_t kAhead = 4;
  const size_t count = items.size();
  for (size_t i = 0;; ++i) {
    const size_t n = std::min(count, items.size());
    if (i >= n) break;
    if (i + 2 * kAhead < n && items[i + 2 * kAhead]) __builtin_prefetch(items[i + 2 * kAhead]);
    if (i + kAhead < n && items[i + kAhead]) {
      const char* t = reinterpret_cast<const char*>(&items[i + kAhead]->gameObject().transform());
      __builtin_prefetch(t);
      __builtin_prefetch(t + 64);
    }
    visit(items[i]);
  }
}

}  // namespace sky
