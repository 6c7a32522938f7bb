// Materials: named colour properties, of which the renderer reads "_Color" (tinting the
// mesh's vertex colours; alpha below 1 draws the object see-through).
//
// Batching: a material copied from another keeps its batch family, so objects that were
// given their own copy (to change their colour alone) still draw in one instanced call
// with the rest of their mesh; the colour travels per instance.
#pragma once

#include <cstdint>
#include <glm/vec4.hpp>
#include <map>
#include <string>
#include <string_view>

namespace sky {

inline constexpr const char* kColorProperty = "_Color";

// 8-bit colour components (0..255) to 0..1.
glm::vec4 colorFromBytes(int r, int g, int b, int a = 255);

class Material {
 public:
  explicit Material(std::string name = "Default", glm::vec4 color = glm::vec4(1.0f));
  // A copy is a new material of the same batch family.
  Material(const Material& other) = default;
  Material& operator=(const Material& other) = default;

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  // A colour property; an unknown one reads as opaque white.
  glm::vec4 color(std::string_view property = kColorProperty) const;
  void setColor(std::string_view property, glm::vec4 color);
  void setColor(glm::vec4 color) { setColor(kColorProperty, color); }
  bool hasColor(std::string_view property) const;

  // Unlit materials ignore the lights (their colour shows as is; fog still applies).
  bool lit() const { return lit_; }
  void setLit(bool lit) { lit_ = lit; }
  bool transparent() const { return color().a < 0.999f; }
  std::uint32_t batchFamily() const { return family_; }

 private:
  std::string name_;
  std::map<std::string, glm::vec4, std::less<>> colors_;
  bool lit_ = true;
  std::uint32_t family_;
};

}  // namespace sky
