/*
 * Maps layer names to bit positions in a 32-bit mask and keeps a list of tags without duplicates,
 * both by linear search.
 */
#include "engine/core/layers.h"

#include <algorithm>

namespace sky {

LayerTable::LayerTable() { names_[0] = "Default"; }

int LayerTable::indexOf(std::string_view name) const {
  // Unnamed slots hold empty strings, so an empty name would otherwise match the first of them.
  if (name.empty()) return -1;
  for (int i = 0; i < kMaxLayers; ++i)
    if (names_[i] == name) return i;
  return -1;
}

const std::string& LayerTable::nameOf(int index) const {
  // Static, so the returned reference stays valid after the call.
  static const std::string kNone;
  return index >= 0 && index < kMaxLayers ? names_[index] : kNone;
}

bool LayerTable::set(int index, std::string name) {
  if (index < 0 || index >= kMaxLayers) return false;
  names_[index] = std::move(name);
  return true;
}

uint32_t LayerTable::mask(std::initializer_list<std::string_view> names) const {
  uint32_t m = 0;
  // Names in slots 0 and 3 give 1 | 8 = 9.
  for (auto n : names)
    if (int i = indexOf(n); i >= 0) m |= 1u << i;
  return m;
}

uint32_t LayerTable::mask(const std::vector<std::string>& names) const {
  uint32_t m = 0;
  for (auto& n : names)
    if (int i = indexOf(n); i >= 0) m |= 1u << i;
  return m;
}

TagTable::TagTable() : tags_{"Untagged", "MainCamera"} {}

void TagTable::add(std::string tag) {
  if (!has(tag)) tags_.push_back(std::move(tag));
}

bool TagTable::has(std::string_view tag) const {
  return std::find(tags_.begin(), tags_.end(), tag) != tags_.end();
}

}  // namespace sky
