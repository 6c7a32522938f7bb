#include "engine/core/quality.h"

#include <algorithm>

namespace sky {

// Each step up costs more than the one below it: more pixels, more samples,
// more particles, more of the world drawn, shadows from Medium up (a finer map, reaching
// farther, smoother-edged at the top). "High" draws the scenes as they are authored
// (every particle, full resolution, the scene's own fog), which is why it is the level in
// use until the settings choose one.
QualitySettings::QualitySettings()
    : levels_{
          {"Very Low", 0.5f, 1, 0.25f, 160, 0, 0, 0},
          {"Low", 0.75f, 1, 0.5f, 260, 0, 0, 0},
          {"Medium", 1.0f, 1, 0.75f, 360, 1024, 1, 90},
          {"High", 1.0f, 1, 1.0f, 480, 2048, 2, 120},
          {"Ultra", 1.0f, 4, 1.0f, 800, 4096, 3, 160},
      },
      current_(3) {}

std::vector<std::string> QualitySettings::names() const {
  std::vector<std::string> out;
  for (auto& l : levels_) out.push_back(l.name);
  return out;
}

int QualitySettings::setLevel(int index) {
  current_ = std::clamp(index, 0, count() - 1);
  return current_;
}

}  // namespace sky
