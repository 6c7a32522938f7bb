// Land in a sea: a seeded height field over a square, high in the middle and sinking
// below sea level (y = 0) towards the edges, with optional flat spots. The same seed gives
// the same ground on every machine (own hash noise, no std distributions). Models build
// its mesh; physics and navigation may sample heightAt().
#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <vector>

#include "engine/render/mesh_data.h"

namespace sky {

struct HeightFieldFlat {
  glm::vec2 center{0.0f};  // x, z in scene units
  float radius = 10.0f;    // fully flat inside 70% of it, blending out to the radius
  float height = 2.0f;
};

struct HeightBand {
  float below = 1e9f;  // the band holds heights under this, scene units
  Color8 color{255, 255, 255, 255};
};

struct HeightFieldSettings {
  std::uint32_t seed = 1;
  float size = 400.0f;        // side of the square, centred on the origin
  int cells = 96;             // grid cells per side (clamped to 1..512)
  float landRadius = 150.0f;  // land reaches about this far from the centre
  float height = 30.0f;       // highest hills above sea level
  float seaDepth = 8.0f;      // depth of the sea floor at the edges
  float featureSize = 60.0f;  // size of the largest hills, scene units
  int octaves = 4;
  float colorJitter = 0.06f;  // per-triangle brightness variation, 0..1
  std::vector<HeightFieldFlat> flats;
  std::vector<HeightBand> bands;  // ascending `below`; empty: one grey band
};

class HeightField {
 public:
  static HeightField generate(const HeightFieldSettings& settings);

  // Height of the ground under (x, z), interpolated over the grid's triangles as the mesh
  // draws them; outside the square, the nearest edge's height.
  float heightAt(float x, float z) const;
  // One flat-shaded mesh, coloured by the bands.
  MeshData toMesh() const;

  int cells() const { return cells_; }
  float size() const { return size_; }
  const HeightFieldSettings& settings() const { return settings_; }
  // The corner heights generate() made, row by row; with the settings they are the field.
  const std::vector<float>& heights() const { return heights_; }
  // The field of `settings` with heights generate() made before (a baked model); false,
  // leaving `out` alone, when their count does not fit the settings.
  static bool fromHeights(const HeightFieldSettings& settings, std::vector<float> heights,
                          HeightField& out);

 private:
  float corner(int ix, int iz) const { return heights_[iz * (cells_ + 1) + ix]; }
  HeightFieldSettings settings_;
  int cells_ = 1;
  float size_ = 1.0f;
  std::vector<float> heights_;  // (cells + 1)^2 corners, row by row along +z
};

}  // namespace sky
