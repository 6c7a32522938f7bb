// The layer table (up to 32 names) and the tag table, both read from content.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace sky {

class LayerTable {
 public:
  static constexpr int kMaxLayers = 32;
  LayerTable();
  // Index of the layer called `name`, or -1 when no layer bears it.
  int indexOf(std::string_view name) const;
  const std::string& nameOf(int index) const;
  // Sets the name of a slot; false for an index outside 0..31.
  bool set(int index, std::string name);
  // A mask with the bit of each named layer; unknown names add nothing.
  uint32_t mask(std::initializer_list<std::string_view> names) const;
  uint32_t mask(const std::vector<std::string>& names) const;

 private:
  std::array<std::string, kMaxLayers> names_;
};

class TagTable {
 public:
  TagTable();  // "Untagged" and "MainCamera" always exist
  void add(std::string tag);
  bool has(std::string_view tag) const;
  const std::vector<std::string>& all() const { return tags_; }

 private:
  std::vector<std::string> tags_;
};

}  // namespace sky
