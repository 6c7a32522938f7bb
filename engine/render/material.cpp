/*
 * Stores a material's colours by property name and gives each newly constructed material a batch
 * family number, which the defaulted copies keep.
 */
#include "engine/render/material.h"

#include <atomic>

namespace sky {

namespace {
std::uint32_t nextFamily() {
  // Atomic, so that materials made on different threads still get different numbers.
  static std::atomic<std::uint32_t> counter{1};
  return counter++;
}
}  // namespace

glm::vec4 colorFromBytes(int r, int g, int b, int a) { return glm::vec4(r, g, b, a) / 255.0f; }

Material::Material(std::string name, glm::vec4 color)
    : name_(std::move(name)), family_(nextFamily()) {
  colors_[kColorProperty] = color;
}

glm::vec4 Material::color(std::string_view property) const {
  auto it = colors_.find(property);
  return it == colors_.end() ? glm::vec4(1.0f) : it->second;
}

void Material::setColor(std::string_view property, glm::vec4 color) {
  // std::less<> lets the map search by string_view, so a std::string is built only for a new
  // property.
  auto it = colors_.find(property);
  if (it == colors_.end())
    colors_.emplace(std::string(property), color);
  else
    it->second = color;
}

bool Material::hasColor(std::string_view property) const {
  return colors_.find(property) != colors_.end();
}

}  // namespace sky
