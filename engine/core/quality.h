// The engine's graphics quality levels: an ordered list from the cheapest picture (weak
// machines) to the finest, and the level in use. The renderer and the particle system read
// the current level every frame, so a change shows in the next frame.
//
// What a level sets:
//   renderScale      the 3D view is drawn at this fraction of the screen's pixels and
//                    stretched to the screen (the UI always draws at full size)
//   antiAliasing     multisample count of the 3D view: 1 none, 2, 4 or 8
//   particleDensity  particle effects emit this fraction of their particles
//   drawDistance     nothing is drawn farther than this (scene units); the scene's fog is
//                    pulled in so that it is complete there
//   shadowMapSize    texels across the sun's shadow map; 0 for no shadows
//   shadowSoftness   shadow edge filter: n x n taps a texel apart (1 to 4)
//   shadowDistance   shadows reach this far from the camera (scene units)
#pragma once

#include <span>
#include <string>
#include <vector>

namespace sky {

struct QualityLevel {
  std::string name;
  float renderScale = 1;
  int antiAliasing = 1;
  float particleDensity = 1;
  float drawDistance = 1000;
  int shadowMapSize = 0;
  int shadowSoftness = 1;
  float shadowDistance = 120;
};

class QualitySettings {
 public:
  // The built-in levels: "Very Low", "Low", "Medium", "High", "Ultra"; "High" in use.
  QualitySettings();

  std::span<const QualityLevel> levels() const { return levels_; }
  int count() const { return static_cast<int>(levels_.size()); }
  std::vector<std::string> names() const;
  int level() const { return current_; }
  const QualityLevel& current() const { return levels_[current_]; }
  // Makes `index` the level in use; an index outside the list is clamped to it (the
  // returned value is the level applied).
  int setLevel(int index);

 private:
  std::vector<QualityLevel> levels_;
  int current_ = 0;
};

}  // namespace sky
