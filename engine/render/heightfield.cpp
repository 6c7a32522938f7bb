/*
 * Builds a grid of corner heights from seeded hash noise, then samples it or turns it into a
 * coloured mesh. generate() shapes hills, sinks them into the sea along a wobbly coast and presses
 * the flat spots in last; fromHeights() restores the same state from stored heights. heightAt()
 * and toMesh() both read that grid through corner() and must split cells along the same diagonal,
 * or sampled ground would differ from drawn ground. Changing the hash or noise changes the ground
 * of existing seeds.
 */
#include "engine/render/heightfield.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace sky {

namespace {

// Mixes in unsigned arithmetic, where overflow wraps by definition, so negative lattice
// coordinates work and results match across machines. Each input has its own multiplier, so
// swapping x and z gives a different mix.
std::uint32_t hash(std::int32_t x, std::int32_t z, std::uint32_t seed) {
  std::uint32_t h = seed * 0x9E3779B9u ^ static_cast<std::uint32_t>(x) * 0x85EBCA6Bu ^
                    static_cast<std::uint32_t>(z) * 0xC2B2AE35u;
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return h;
}

float hash01(std::int32_t x, std::int32_t z, std::uint32_t seed) {
  // Keeps the top 24 bits, which a float holds exactly, so the result stays below 1: at most
  // 16777215 / 16777216.
  return (hash(x, z, seed) >> 8) * (1.0f / 16777216.0f);
}

float smooth(float t) { return t * t * (3.0f - 2.0f * t); }

// Needs e0 != e1, as their difference is the divisor.
float smoothstep(float e0, float e1, float x) {
  return smooth(std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f));
}

// Value noise in 0..1 with one unit between lattice points.
float valueNoise(float x, float z, std::uint32_t seed) {
  // floor rather than truncation keeps the fraction in range for negatives: -0.3 lies in cell -1
  // at 0.7. Neighbouring cells share corner hashes, so the noise is continuous across them.
  float fx = std::floor(x), fz = std::floor(z);
  auto ix = static_cast<std::int32_t>(fx), iz = static_cast<std::int32_t>(fz);
  float tx = smooth(x - fx), tz = smooth(z - fz);
  float a = hash01(ix, iz, seed), b = hash01(ix + 1, iz, seed);
  float c = hash01(ix, iz + 1, seed), d = hash01(ix + 1, iz + 1, seed);
  return (a + (b - a) * tx) * (1 - tz) + (c + (d - c) * tx) * tz;
}

// Each octave doubles the frequency, halves the weight and shifts the seed so the layers differ.
// Dividing by the total weight (1.875 for four octaves) keeps the sum in 0..1; zero octaves give
// 0.
float fractalNoise(float x, float z, int octaves, std::uint32_t seed) {
  float sum = 0, amplitude = 1, total = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += valueNoise(x, z, seed + 101u * o) * amplitude;
    total += amplitude;
    amplitude *= 0.5f;
    x *= 2.0f;
    z *= 2.0f;
  }
  return total > 0 ? sum / total : 0.0f;
}

}  // namespace

HeightField HeightField::generate(const HeightFieldSettings& settings) {
  HeightField field;
  field.settings_ = settings;
  // settings_ keeps the values as given, while cells_ and size_ hold the clamped ones that the
  // grid is really built with.
  field.cells_ = std::clamp(settings.cells, 1, 512);
  field.size_ = std::max(settings.size, 1e-3f);
  // Corners outnumber cells by one per side: 96 cells make 97 * 97 = 9409 heights.
  int n = field.cells_ + 1;
  field.heights_.resize(static_cast<size_t>(n) * n);
  float radius = std::max(settings.landRadius, 1e-3f);
  float feature = std::max(settings.featureSize, 1e-3f);
  for (int iz = 0; iz < n; ++iz) {
    for (int ix = 0; ix < n; ++ix) {
      float x = -field.size_ * 0.5f + field.size_ * ix / field.cells_;
      float z = -field.size_ * 0.5f + field.size_ * iz / field.cells_;
      float hills =
          0.15f + 0.85f * fractalNoise(x / feature, z / feature, settings.octaves, settings.seed);
      // The coast wobbles with its own noise so the land is not a perfect circle.
      float coast = 0.8f + 0.4f * valueNoise(x / (radius * 0.5f), z / (radius * 0.5f),
                                             settings.seed ^ 0xA5A5u);
      // coast lies in 0.8..1.2, so with a landRadius of 150 the distance d reaches 1 between 120
      // and 180 units from the centre.
      float d = glm::length(glm::vec2(x, z)) / (radius * coast);
      float land = 1.0f - smoothstep(0.55f, 1.0f, d);
      // Blends from the sea floor (land = 0) to the hills (land = 1). With depth 8, height 30,
      // hills 0.5 and land 0.5 this is -8 + (8 + 15) * 0.5 = 3.5.
      float h = -settings.seaDepth + (settings.seaDepth + settings.height * hills) * land;
      for (const HeightFieldFlat& flat : settings.flats) {
        float r = std::max(flat.radius, 1e-3f);
        float w = 1.0f - smoothstep(0.7f, 1.0f, glm::length(glm::vec2(x, z) - flat.center) / r);
        // Pulls the height towards the flat's by weight w: for radius 10, fully within 7 units and
        // not at all from 10. Flats apply in list order, so where they overlap a later one acts on
        // the earlier one's result.
        h += (flat.height - h) * w;
      }
      field.heights_[iz * n + ix] = h;
    }
  }
  return field;
}

bool HeightField::fromHeights(const HeightFieldSettings& settings, std::vector<float> heights,
                              HeightField& out) {
  // Has to clamp as generate() does, or heights saved from a clamped grid would fail the count
  // check.
  const int cells = std::clamp(settings.cells, 1, 512);
  const size_t n = static_cast<size_t>(cells) + 1;
  if (heights.size() != n * n) return false;
  out.settings_ = settings;
  out.cells_ = cells;
  out.size_ = std::max(settings.size, 1e-3f);
  out.heights_ = std::move(heights);
  return true;
}

float HeightField::heightAt(float x, float z) const {
  float cell = size_ / cells_;
  float gx = std::clamp((x + size_ * 0.5f) / cell, 0.0f, static_cast<float>(cells_));
  float gz = std::clamp((z + size_ * 0.5f) / cell, 0.0f, static_cast<float>(cells_));
  // On the far edge gx equals cells_; capping the index gives the last cell with tx = 1, so
  // corner(ix + 1, ...) stays inside the grid.
  int ix = std::min(static_cast<int>(gx), cells_ - 1),
      iz = std::min(static_cast<int>(gz), cells_ - 1);
  float tx = gx - ix, tz = gz - iz;
  float h00 = corner(ix, iz), h10 = corner(ix + 1, iz), h01 = corner(ix, iz + 1),
        h11 = corner(ix + 1, iz + 1);
  // Each cell is split along its (0,0)-(1,1) diagonal, as toMesh() draws it.
  if (tx >= tz) return h00 + (h10 - h00) * tx + (h11 - h10) * tz;
  return h00 + (h11 - h01) * tx + (h01 - h00) * tz;
}

MeshData HeightField::toMesh() const {
  MeshData mesh;
  float cell = size_ / cells_;
  auto pos = [&](int ix, int iz) {
    return glm::vec3(-size_ * 0.5f + ix * cell, corner(ix, iz), -size_ * 0.5f + iz * cell);
  };
  auto colorFor = [&](float h, int ix, int iz, int tri) {
    Color8 c{128, 128, 128, 255};
    // Stops at the first band whose limit lies above h, hence the ascending order. Heights over
    // every limit keep the last band's colour.
    for (const HeightBand& band : settings_.bands) {
      c = band.color;
      if (h < band.below) break;
    }
    float jitter =
        1.0f + settings_.colorJitter * (2.0f * hash01(ix * 2 + tri, iz, settings_.seed) - 1.0f);
    for (int k = 0; k < 3; ++k)
      c[k] = static_cast<std::uint8_t>(std::clamp(c[k] * jitter, 0.0f, 255.0f));
    return c;
  };
  // Two triangles per cell with three corners each; corners are not shared, so each triangle can
  // have its own colour.
  mesh.vertices.reserve(static_cast<size_t>(cells_) * cells_ * 6);
  mesh.indices.reserve(static_cast<size_t>(cells_) * cells_ * 6);
  for (int iz = 0; iz < cells_; ++iz) {
    for (int ix = 0; ix < cells_; ++ix) {
      glm::vec3 p00 = pos(ix, iz), p10 = pos(ix + 1, iz), p01 = pos(ix, iz + 1),
                p11 = pos(ix + 1, iz + 1);
      glm::vec3 below(0.0f, -1e6f, 0.0f);  // fronts face up
      // The mean height of each triangle picks its band, so a triangle has one colour even where
      // it crosses a limit.
      float hA = (p00.y + p10.y + p11.y) / 3.0f, hB = (p00.y + p11.y + p01.y) / 3.0f;
      mesh.addTriangleFacingAway(p00, p10, p11, p00 + below, colorFor(hA, ix, iz, 0));
      mesh.addTriangleFacingAway(p00, p11, p01, p00 + below, colorFor(hB, ix, iz, 1));
    }
  }
  return mesh;
}

}  // namespace sky
