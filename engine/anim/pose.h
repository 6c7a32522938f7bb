// Poses: what an animator hands to the renderer. A rig names the parts of a model
// that clips move; a pose holds, for each of those parts in rig order, a local rotation
// and offset applied on top of the part's rest placement.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace sky {

struct Rig {
  std::vector<std::string> parts;
  // Index of a part, -1 when the rig has none of that name.
  int find(std::string_view name) const {
    for (size_t i = 0; i < parts.size(); ++i)
      if (parts[i] == name) return static_cast<int>(i);
    return -1;
  }
};

struct PartPose {
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // local, after the rest rotation
  glm::vec3 offset{0.0f};                      // local, scene units
};

struct Pose {
  std::vector<PartPose> parts;  // one per rig part

  // Every part back at rest; sized once, so no allocation per frame after the first.
  void reset(size_t count) {
    parts.resize(count);
    for (PartPose& p : parts) p = {};
  }
};

// `into` moves towards `other` by weight w (0 keeps `into`, 1 gives `other`).
inline void blendPose(Pose& into, const Pose& other, float w) {
  for (size_t i = 0; i < into.parts.size() && i < other.parts.size(); ++i) {
    into.parts[i].rotation = glm::slerp(into.parts[i].rotation, other.parts[i].rotation, w);
    into.parts[i].offset += (other.parts[i].offset - into.parts[i].offset) * w;
  }
}

}  // namespace sky
