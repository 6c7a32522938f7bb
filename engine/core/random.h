// The one seedable random generator. Same seed, same inputs, same results.
#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace sky {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { setSeed(seed); }
  void setSeed(uint64_t seed);

  uint32_t nextU32();
  // Uniform in [0, 1], both ends included.
  float value();
  // Float range: both ends included. min > max is allowed (the range is swapped).
  float range(float min, float max);
  // Int range: min included, max excluded; max <= min yields min.
  int range(int min, int max);
  glm::vec2 insideUnitCircle();
  glm::vec3 insideUnitSphere();
  glm::vec3 onUnitSphere();

 private:
  uint64_t s_[4];
};

}  // namespace sky
