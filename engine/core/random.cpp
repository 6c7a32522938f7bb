/*
 * Expands one seed into four words of state and shapes the resulting 32-bit stream into floats,
 * ints and points. Each draw advances that shared state, so results depend on the order and number
 * of earlier calls.
 */
#include "engine/core/random.h"

#include <cmath>

namespace sky {

namespace {
uint64_t splitmix(uint64_t& x) {
  uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}
uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::setSeed(uint64_t seed) {
  // splitmix advances the local seed each time, so the four words differ and cannot all be zero, a
  // state xoshiro never leaves.
  for (auto& s : s_) s = splitmix(seed);
}

// xoshiro256**: small, fast and identical on every platform, unlike the
// standard library's distributions.
uint32_t Random::nextU32() {
  const uint64_t result = rotl(s_[1] * 5, 7) * 9;
  const uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotl(s_[3], 45);
  return static_cast<uint32_t>(result >> 32);
}

float Random::value() { return static_cast<float>(nextU32() / 4294967295.0); }

float Random::range(float min, float max) {
  const float r =
      static_cast<float>(min + (static_cast<double>(max) - min) * (nextU32() / 4294967295.0));
  // Rounding may step just outside the range; keep both ends inclusive and no further.
  if (min <= max) return r < min ? min : (r > max ? max : r);
  return r < max ? max : (r > min ? min : r);
}

int Random::range(int min, int max) {
  // Returns before drawing, so an empty range leaves the sequence untouched and the modulo never
  // sees zero.
  if (max <= min) return min;
  // Widened first because the difference can overflow int. For -2 to 3 the span is 5, and a draw
  // of 7 gives 0.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
  return static_cast<int>(min + static_cast<int64_t>(nextU32() % span));
}

glm::vec2 Random::insideUnitCircle() {
  const float a = range(0.0f, 6.2831853f);
  // Area grows with the radius squared; without the root, points would crowd the centre.
  const float r = std::sqrt(value());
  return {r * std::cos(a), r * std::sin(a)};
}

glm::vec3 Random::onUnitSphere() {
  // Slices of equal height have equal area on a sphere, so a uniform z spreads points evenly.
  const float z = range(-1.0f, 1.0f);
  const float a = range(0.0f, 6.2831853f);
  const float r = std::sqrt(std::max(0.0f, 1 - z * z));
  return {r * std::cos(a), r * std::sin(a), z};
}

// Volume grows with the radius cubed: a value of 0.125 gives radius 0.5.
glm::vec3 Random::insideUnitSphere() { return onUnitSphere() * std::cbrt(value()); }

}  // namespace sky
